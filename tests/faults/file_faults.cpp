// `quotary_file_faults PROGRAM ARGS...` runs the program under a syscall tracer that watches the
// calls on the data-set files, their temporary files and the directory, and at one chosen call
// fails it or kills the program, so the tests can stop or fail the real program at every step
// of a save or a load. The calls are seen in the kernel, so a static program is reached too.
//
//   QUOTARY_FAULTS_LOG=path       each watched call is appended as "index call name"
//   QUOTARY_FAULTS_AT=n           the watched call to act on, counted from 1
//   QUOTARY_FAULTS_DO=what        kill-before, kill-after (SIGKILL), or an errno name: EIO,
//                                 ENOSPC, EINTR, EFBIG (the call fails and does nothing, except
//                                 close, which closes as the system's does)
//   QUOTARY_FAULTS_NOTIFY_AT=n    one byte is written to QUOTARY_FAULTS_NOTIFY_FD before call n
//   QUOTARY_FAULTS_DELAY_US=us    every watched call waits so long first, so a kill from outside
//                                 at a random moment lands inside a save
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "support/syscall_tracer.hpp"

namespace {

using vhq::testing::SyscallStop;

long EnvNumber(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atol(value) : 0;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDataSetFile(const std::string& path) {
  const std::string name = BaseName(path);
  if (name.size() == 10 && name.starts_with("DATA") && name[4] >= '1' && name[4] <= '7' && name[5] >= 'A' &&
      name[5] <= 'C' && name.ends_with(".VHQ")) {
    return true;
  }
  return name.size() > 4 && name.starts_with("DUM") && name.ends_with(".DAT");
}

// The working directory is opened only to flush its names.
bool IsWorkingDirectory(const std::string& path, long flags) { return (flags & O_DIRECTORY) != 0 && path == "."; }

int ErrnoNamed(const std::string& what) {
  if (what == "EIO") return EIO;
  if (what == "ENOSPC") return ENOSPC;
  if (what == "EINTR") return EINTR;
  if (what == "EFBIG") return EFBIG;
  if (what == "EACCES") return EACCES;
  return 0;
}

// What the environment asks for.
struct Plan {
  std::string log = std::getenv("QUOTARY_FAULTS_LOG") ? std::getenv("QUOTARY_FAULTS_LOG") : "";
  long at = EnvNumber("QUOTARY_FAULTS_AT");
  std::string what = std::getenv("QUOTARY_FAULTS_DO") ? std::getenv("QUOTARY_FAULTS_DO") : "";
  long notifyAt = EnvNumber("QUOTARY_FAULTS_NOTIFY_AT");
  int notifyFd = static_cast<int>(EnvNumber("QUOTARY_FAULTS_NOTIFY_FD"));
  long delayUs = EnvNumber("QUOTARY_FAULTS_DELAY_US");
};

class FileFaults final : public vhq::testing::SyscallObserver {
 public:
  void Entered(SyscallStop& call) override {
    opening_.clear();
    killAfter_ = false;
    failAtExit_ = 0;
    switch (call.Number()) {
      case SYS_open:
        EnterOpen(call, call.TextArgument(0), static_cast<long>(call.Argument(1)));
        break;
      case SYS_creat:
        EnterOpen(call, call.TextArgument(0), O_CREAT | O_WRONLY | O_TRUNC);
        break;
      case SYS_openat:
        EnterOpen(call, call.TextArgument(1), static_cast<long>(call.Argument(2)));
        break;
      case SYS_read:
      case SYS_pread64:
      case SYS_readv:
      case SYS_preadv:
      case SYS_preadv2:
        EnterOnDescriptor(call, "read");
        break;
      case SYS_write:
      case SYS_pwrite64:
      case SYS_writev:
      case SYS_pwritev:
      case SYS_pwritev2:
        EnterOnDescriptor(call, "write");
        break;
      case SYS_fsync:
        EnterOnDescriptor(call, "fsync");
        break;
      case SYS_fdatasync:
        EnterOnDescriptor(call, "fdatasync");
        break;
      case SYS_close:
        EnterClose(call);
        break;
      case SYS_rename:
        EnterRename(call, call.TextArgument(0), call.TextArgument(1));
        break;
      case SYS_renameat:
      case SYS_renameat2:
        EnterRename(call, call.TextArgument(1), call.TextArgument(3));
        break;
      case SYS_unlink:
        EnterUnlink(call, call.TextArgument(0));
        break;
      case SYS_unlinkat:
        EnterUnlink(call, call.TextArgument(1));
        break;
      default:
        break;
    }
  }

  void Exited(SyscallStop& call, long result) override {
    if (!opening_.empty() && result >= 0) watched_[static_cast<int>(result)] = opening_;
    if (failAtExit_ != 0) call.Return(-failAtExit_);
    if (killAfter_) call.Kill();
  }

 private:
  void EnterOpen(SyscallStop& call, const std::string& path, long flags) {
    const bool directory = IsWorkingDirectory(path, flags);
    if (!directory && !IsDataSetFile(path)) return;
    opening_ = directory ? "<directory>" : BaseName(path);
    Watch(call, "open", opening_);
  }

  void EnterOnDescriptor(SyscallStop& call, const char* what) {
    const auto watched = watched_.find(static_cast<int>(call.Argument(0)));
    if (watched != watched_.end()) Watch(call, what, watched->second);
  }

  // The descriptor is gone whatever close reports, so a failed close still closes.
  void EnterClose(SyscallStop& call) {
    const auto watched = watched_.find(static_cast<int>(call.Argument(0)));
    if (watched == watched_.end()) return;
    const std::string name = watched->second;
    watched_.erase(watched);
    Watch(call, "close", name, true);
  }

  void EnterRename(SyscallStop& call, const std::string& from, const std::string& to) {
    if (IsDataSetFile(from) || IsDataSetFile(to)) Watch(call, "rename", BaseName(from) + "->" + BaseName(to));
  }

  void EnterUnlink(SyscallStop& call, const std::string& path) {
    if (IsDataSetFile(path)) Watch(call, "unlink", BaseName(path));
  }

  // Counts a watched call and carries out what the environment asks for at this one.
  void Watch(SyscallStop& call, const char* what, const std::string& name, bool failedCallRuns = false) {
    ++calls_;
    Log(what, name);
    if (plan_.delayUs > 0) {
      const timespec pause{plan_.delayUs / 1000000, (plan_.delayUs % 1000000) * 1000};
      ::nanosleep(&pause, nullptr);
    }
    if (plan_.notifyAt == calls_ && ::write(plan_.notifyFd, "!", 1) != 1) std::perror("notify");
    if (plan_.at != calls_) return;
    if (plan_.what == "kill-before") {
      call.Kill();
    } else if (plan_.what == "kill-after") {
      killAfter_ = true;
    } else if (const int error = ErrnoNamed(plan_.what); error != 0) {
      if (failedCallRuns) {
        failAtExit_ = error;
      } else {
        call.Skip(-error);
      }
    }
  }

  void Log(const char* what, const std::string& name) const {
    if (plan_.log.empty()) return;
    const int fd = ::open(plan_.log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    char line[300];
    const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", calls_, what, name.c_str());
    if (length > 0 && ::write(fd, line, static_cast<size_t>(length)) != length) std::perror("log");
    ::close(fd);
  }

  const Plan plan_;
  long calls_ = 0;
  std::map<int, std::string> watched_;  // the names of the watched open descriptors
  // The call under way: the name it opens, and what to do at its exit.
  std::string opening_;
  bool killAfter_ = false;
  int failAtExit_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  FileFaults faults;
  return vhq::testing::TracerMain(argc, argv, faults);
}
