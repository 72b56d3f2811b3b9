#include "platform/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/posix_io.hpp"

namespace vhq {
namespace {

// The words of one line, as separated by blanks and tabs.
std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The folder as the user would look for it: its full path where that can be had.
std::string FolderName(const std::string& directory) {
  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) != nullptr) return resolved;
  return directory;
}

// "quotary (process 1234)", or "another program" when the holder cannot be learnt (it may run
// in another process namespace, or /proc may be missing).
std::string HolderDescription(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return "another program";
  const std::optional<pid_t> pid =
      LockHolderIn(ReadWholeFile("/proc/locks"), major(info.st_dev), minor(info.st_dev), info.st_ino);
  if (!pid) return "another program";
  std::string name = ReadWholeFile("/proc/" + std::to_string(*pid) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  if (name.empty()) name = "a program";
  return name + " (process " + std::to_string(*pid) + ")";
}

}  // namespace

FolderLock FolderLock::Take(const std::string& directory) {
  // Opened by its full name, the one every message gives, so the lock is told apart from the
  // program's own flushes of the working directory.
  const int fd = ::open(FolderName(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(FolderName(directory) + ": " + std::strerror(errno));
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock(fd);
  const int error = errno;
  std::string message;
  if (error == EWOULDBLOCK) {
    message = "The folder " + FolderName(directory) + " is in use by " + HolderDescription(fd) +
              "; only one program at a time may work on its data sets.";
  } else {
    message = "The folder " + FolderName(directory) + " cannot be locked: " + std::strerror(error);
  }
  ::close(fd);
  if (error == EWOULDBLOCK) throw FolderInUse(message);
  throw std::runtime_error(message);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<pid_t> LockHolderIn(std::string_view procLocks, unsigned major, unsigned minor, ino_t inode) {
  // Lines such as "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10954978 0 EOF"; a waiting request has
  // "->" after the number and is not a holder.
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major, minor, static_cast<unsigned long>(inode));
  while (!procLocks.empty()) {
    const std::vector<std::string_view> fields = WordsOf(TakeLine(procLocks));
    // ordinal, kind, mode, access, process, file
    if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != wanted) continue;
    const std::string pid(fields[4]);
    char* last = nullptr;
    const long number = std::strtol(pid.c_str(), &last, 10);
    if (last != pid.c_str() && *last == '\0' && number > 0) return static_cast<pid_t>(number);
  }
  return std::nullopt;
}

}  // namespace vhq
