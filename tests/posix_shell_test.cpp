// The real command interpreter, run with small stand-in programs named by COMSPEC.
#include "platform/posix_shell.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/failure.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;

// Records the order of HandOver and TakeBack calls, so a test can see the terminal is returned
// even when the run fails.
class RecordingTerminal : public TerminalHandOver {
 public:
  void HandOver() override { events.push_back("hand over"); }
  void TakeBack() override { events.push_back("take back"); }
  std::vector<std::string> events;
};

// Each test runs in a fresh temporary directory as the working directory, and COMSPEC, set
// process-wide by the tests, is put back afterwards.
class PosixShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startDirectory_ = fs::current_path();
    if (const char* comspec = std::getenv("COMSPEC")) savedComspec_ = comspec;
    char pattern[] = "/tmp/quotary-shell-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The working directory is restored before the temporary one is removed, so later tests do not
    // run inside a deleted directory.
    fs::current_path(startDirectory_);
    fs::remove_all(dir_);
    if (savedComspec_) {
      ::setenv("COMSPEC", savedComspec_->c_str(), 1);
    } else {
      ::unsetenv("COMSPEC");
    }
  }
  // A stand-in interpreter: a shell script run in place of the user's shell.
  std::string Program(const std::string& name, const std::string& body, bool executable = true) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path.string();
  }
  static std::string Contents(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }

  fs::path dir_;
  RecordingTerminal terminal_;
  // Declared after terminal_, so member initialisation builds the recorder before the shell that
  // refers to it.
  PosixShell shell_{terminal_};

 private:
  fs::path startDirectory_;
  std::optional<std::string> savedComspec_;
};

TEST_F(PosixShellTest, RunsTheComspecProgramWithTheTerminalHandedOver) {
  ::setenv("COMSPEC", Program("visit", "echo \"$0 $#\" > visited; pwd >> visited").c_str(), 1);
  shell_.RunInteractive();
  // The script writes $0 and $#, so "0" shows no arguments were passed; the directory is compared
  // in canonical form.
  EXPECT_EQ(Contents(dir_ / "visited"), (dir_ / "visit").string() + " 0\n" + fs::canonical(dir_).string() + "\n");
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"hand over", "take back"}));
}

TEST_F(PosixShellTest, ProgramThatCannotStartIsAShellFailureAfterTheTerminalIsBack) {
  // A missing path and a non-executable file must both raise a Shell DeviceFailure naming the
  // program, after the terminal is taken back.
  for (const std::string& program : {(dir_ / "no-such-shell").string(), Program("not-executable", "exit 0", false)}) {
    ::setenv("COMSPEC", program.c_str(), 1);
    terminal_.events.clear();
    try {
      shell_.RunInteractive();
      ADD_FAILURE() << program << " started";
    } catch (const DeviceFailure& failure) {
      EXPECT_EQ(failure.device, Device::Shell);
      EXPECT_NE(std::string(failure.what()).find(program), std::string::npos) << failure.what();
    }
    EXPECT_EQ(terminal_.events, (std::vector<std::string>{"hand over", "take back"}));
  }
}

TEST_F(PosixShellTest, AFailingCommandInsideTheShellIsNoFailure) {
  ::setenv("COMSPEC", Program("quits", "exit 127").c_str(), 1);
  // The interpreter's own exit status, even 127, is not reported as a failure.
  EXPECT_NO_THROW(shell_.RunInteractive());
}

// The script signals its parent, this test process, with SIGINT and SIGQUIT; the process must
// survive both and find its SIGINT handler unchanged.
TEST_F(PosixShellTest, InterruptsMeantForTheShellDoNotEndTheProgram) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  ::setenv("COMSPEC", Program("interrupts", "kill -INT $PPID; kill -QUIT $PPID; exit 0").c_str(), 1);
  shell_.RunInteractive();  // this test process survives both
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(PosixShellTest, EmptyComspecFallsBackToAShell) {
  ::setenv("COMSPEC", "", 1);
  EXPECT_FALSE(InteractiveShellProgram().empty());
  ::setenv("COMSPEC", "/opt/shell", 1);
  EXPECT_EQ(InteractiveShellProgram(), "/opt/shell");
}

// The shell is the seventh colon-separated field of the line whose third field equals the user
// number; 100 appears only as a group number.
TEST(LoginShell, IsTheLastFieldOfTheUsersLine) {
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "ann:x:1000:1000:Ann,,,:/home/ann:/usr/bin/zsh\n"
      "bob:x:10001:100::/home/bob:\n"
      "broken:x:1001\n"
      "eve:x:1002:100::/home/eve:/bin/dash";
  EXPECT_EQ(LoginShellIn(passwd, 1000), "/usr/bin/zsh");
  EXPECT_EQ(LoginShellIn(passwd, 0), "/bin/bash");
  EXPECT_EQ(LoginShellIn(passwd, 1002), "/bin/dash");  // the last line without its newline
  EXPECT_EQ(LoginShellIn(passwd, 10001), "");          // no shell named
  EXPECT_EQ(LoginShellIn(passwd, 1001), "");           // too few fields
  EXPECT_EQ(LoginShellIn(passwd, 100), "");            // a group number is no user
}

TEST(VisitEnvironment, TeachesEXITAndKeepsTheUsersStartFiles) {
  char path[] = "PATH=/bin";
  char env[] = "ENV=/home/ann/.shrc";
  char oldFunction[] = "BASH_FUNC_EXIT%%=() {  echo stale\n}";
  char* inherited[] = {path, env, oldFunction, nullptr};
  // With a start-file directory, ENV points at exit.sh inside it, the user's ENV moves to
  // QUOTARY_USER_ENV, ZDOTDIR is added and the exported EXIT function is replaced.
  EXPECT_EQ(VisitEnvironment(inherited, "/tmp/v"),
            (std::vector<std::string>{"PATH=/bin", "ENV=/tmp/v/exit.sh", "QUOTARY_USER_ENV=/home/ann/.shrc",
                                      "ZDOTDIR=/tmp/v", "BASH_FUNC_EXIT%%=() {  exit \"$@\"\n}"}));
  // Without start files the environment goes on as it is.
  EXPECT_EQ(VisitEnvironment(inherited, ""),
            (std::vector<std::string>{"PATH=/bin", "ENV=/home/ann/.shrc", "BASH_FUNC_EXIT%%=() {  echo stale\n}"}));
}

TEST_F(PosixShellTest, DirectoryIsRecordedAndRestored) {
  const std::string here = shell_.CurrentDirectory();
  EXPECT_EQ(fs::path(here), fs::canonical(dir_));
  fs::create_directory(dir_ / "sub");
  shell_.ChangeDirectory("sub");
  EXPECT_EQ(fs::path(shell_.CurrentDirectory()), fs::canonical(dir_ / "sub"));
  shell_.ChangeDirectory(here);
  EXPECT_EQ(shell_.CurrentDirectory(), here);
  // Changing into a missing directory raises a Shell failure and leaves the directory as it was.
  try {
    shell_.ChangeDirectory((dir_ / "gone").string());
    ADD_FAILURE() << "changed into a missing directory";
  } catch (const DeviceFailure& failure) {
    EXPECT_EQ(failure.device, Device::Shell);
  }
  EXPECT_EQ(shell_.CurrentDirectory(), here);
}

}  // namespace
}  // namespace vhq
