// One program per folder: the lock on the folder, whom it names, and what a child inherits.
#include "platform/folder_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vhq {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh folder from mkdtemp, and TearDown removes it.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quotary-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The message of a refused lock, or "taken" when it was not refused.
  std::string Refusal() const {
    try {
      FolderLock second = FolderLock::Take(dir_);
      return "taken";
    } catch (const FolderInUse& e) {
      return e.what();
    }
  }

  std::string dir_;
};

TEST_F(FolderLockTest, ASecondTakerIsToldTheFolderAndTheHolder) {
  {
    FolderLock first = FolderLock::Take(dir_);
    const std::string message = Refusal();
    EXPECT_NE(message.find("The folder " + dir_ + " is in use by "), std::string::npos) << message;
    EXPECT_NE(message.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << message;
    // Taking the lock leaves no file in the folder.
    EXPECT_TRUE(fs::is_empty(dir_)) << "the lock created a file";
  }
  // The holder is gone, and so is the lock.
  EXPECT_EQ(Refusal(), "taken");
}

TEST_F(FolderLockTest, ALockHeldByAnotherProcessEndsWithIt) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child takes the lock and then closes the write end of the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock = FolderLock::Take(dir_);
    ::close(ready[0]);
    ::close(ready[1]);  // tells the parent the lock is held
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  // Once the parent has closed its own write end, this read returns 0 (end of file) only after the
  // child has closed its end too. By then the child already holds the lock.
  ASSERT_EQ(::read(ready[0], &byte, 1), 0);
  ::close(ready[0]);
  EXPECT_NE(Refusal().find("(process " + std::to_string(child) + ")"), std::string::npos);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructors, yet the lock is free, so the lock ends with the process that
  // holds it.
  EXPECT_EQ(Refusal(), "taken");
}

TEST_F(FolderLockTest, ProgramsStartedByTheHolderDoNotInheritTheLock) {
  FolderLock lock = FolderLock::Take(dir_);
  // FD_CLOEXEC closes the descriptor on exec, so programs started by the holder do not inherit the
  // lock.
  EXPECT_NE(::fcntl(lock.Descriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedIsNoLock) {
  EXPECT_THROW(FolderLock::Take(dir_ + "/missing"), std::runtime_error);
}

TEST(LockHolder, FoundInProcLocks) {
  // The sample follows the /proc/locks layout. Lines with "->" are lock waiters; the device is in
  // hex major:minor form, then the inode.
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 300 fe:00:77 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 400 fe:00:78 0 EOF\n"
      "2: -> FLOCK  ADVISORY  WRITE 401 fe:00:77 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 500 fe:00:77 0 EOF\n";
  // For inode 77, the POSIX lock (300) and the waiter (401) are passed over; only the FLOCK
  // holder, 500, counts.
  EXPECT_EQ(LockHolderIn(locks, 0xfe, 0, 77), 500);
  EXPECT_EQ(LockHolderIn(locks, 0xfe, 0, 78), 400);
  // Major 8 and minor 1 match no line, so no holder is found.
  EXPECT_EQ(LockHolderIn(locks, 8, 1, 77), std::nullopt);
  EXPECT_EQ(LockHolderIn("", 0xfe, 0, 77), std::nullopt);
}

}  // namespace
}  // namespace vhq
