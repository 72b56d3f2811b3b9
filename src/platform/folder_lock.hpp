#pragma once
// One program per folder. Two copies working on the same data sets would each save over the
// other's week, so whatever writes a folder's data sets first takes an advisory lock on the
// folder itself. It creates no file, and the system drops it when its holder ends, however it
// ends. The descriptor closes on exec, so a shell visited from the program does not keep it.
#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vhq {

// Another process holds the folder's lock.
class FolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FolderLock {
 public:
  // Locks `directory` for as long as the result lives. Throws FolderInUse when another process
  // holds the lock (the message names the folder and, where it can be learnt, the other
  // process), and std::runtime_error when the folder cannot be locked at all.
  static FolderLock Take(const std::string& directory);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  ~FolderLock();

  // The descriptor that holds the lock.
  int Descriptor() const { return fd_; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// The process that holds a whole-file lock on the file `inode` of the device `major`:`minor`,
// read from the text of /proc/locks.
std::optional<pid_t> LockHolderIn(std::string_view procLocks, unsigned major, unsigned minor, ino_t inode);

}  // namespace vhq
