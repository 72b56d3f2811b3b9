// A shim preloaded into the real program (LD_PRELOAD) that watches the calls on the data-set
// files, their temporary files and the directory, and at one chosen call fails it or kills the
// program, so the tests can stop or fail the real program at every step of a save or a load.
//
//   QUOTARY_FAULTS_LOG=path       each watched call is appended as "index call name"
//   QUOTARY_FAULTS_AT=n           the watched call to act on, counted from 1
//   QUOTARY_FAULTS_DO=what        kill-before, kill-after (SIGKILL), or an errno name: EIO,
//                                 ENOSPC, EINTR, EFBIG (the call fails and does nothing, except
//                                 close, which closes as the system's does)
//   QUOTARY_FAULTS_NOTIFY_AT=n    one byte is written to QUOTARY_FAULTS_NOTIFY_FD before call n
//   QUOTARY_FAULTS_DELAY_US=us    every watched call waits so long first, so a kill from outside
//                                 at a random moment lands inside a save
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using FdFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using RenameatFn = int (*)(int, const char*, int, const char*);
using Renameat2Fn = int (*)(int, const char*, int, const char*, unsigned);
using UnlinkFn = int (*)(const char*);
using UnlinkatFn = int (*)(int, const char*, int);

constexpr int MaxFds = 4096;
constexpr size_t NameSize = 64;
char watchedFds[MaxFds][NameSize];  // the name of a watched open descriptor, or empty
long calls = 0;

long EnvNumber(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atol(value) : 0;
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool IsDataSetFile(const char* path) {
  const char* name = BaseName(path);
  const size_t length = std::strlen(name);
  if (length == 10 && std::strncmp(name, "DATA", 4) == 0 && name[4] >= '1' && name[4] <= '7' && name[5] >= 'A' &&
      name[5] <= 'C' && std::strcmp(name + 6, ".VHQ") == 0) {
    return true;
  }
  return std::strncmp(name, "DUM", 3) == 0 && length > 4 && std::strcmp(name + length - 4, ".DAT") == 0;
}

void Log(const char* call, const char* name) {
  const char* path = std::getenv("QUOTARY_FAULTS_LOG");
  if (path == nullptr) return;
  static OpenFn realOpen = Real<OpenFn>("open");
  static WriteFn realWrite = Real<WriteFn>("write");
  static FdFn realClose = Real<FdFn>("close");
  const int fd = realOpen(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  char line[160];
  const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", calls, call, name);
  if (length > 0) realWrite(fd, line, static_cast<size_t>(length));
  realClose(fd);
}

int ErrnoNamed(const char* what) {
  if (std::strcmp(what, "EIO") == 0) return EIO;
  if (std::strcmp(what, "ENOSPC") == 0) return ENOSPC;
  if (std::strcmp(what, "EINTR") == 0) return EINTR;
  if (std::strcmp(what, "EFBIG") == 0) return EFBIG;
  if (std::strcmp(what, "EACCES") == 0) return EACCES;
  return 0;
}

enum class Act { Go, KillAfter, Fail };

// Counts a watched call and carries out what the environment asks for at this one. Fail sets
// errno; the caller then gives up the call.
Act Watched(const char* call, const char* name) {
  ++calls;
  Log(call, name);
  if (const long delay = EnvNumber("QUOTARY_FAULTS_DELAY_US"); delay > 0) {
    const timespec pause{delay / 1000000, (delay % 1000000) * 1000};
    ::nanosleep(&pause, nullptr);
  }
  if (EnvNumber("QUOTARY_FAULTS_NOTIFY_AT") == calls) {
    static WriteFn realWrite = Real<WriteFn>("write");
    realWrite(static_cast<int>(EnvNumber("QUOTARY_FAULTS_NOTIFY_FD")), "!", 1);
  }
  if (EnvNumber("QUOTARY_FAULTS_AT") != calls) return Act::Go;
  const char* what = std::getenv("QUOTARY_FAULTS_DO");
  if (what == nullptr) return Act::Go;
  if (std::strcmp(what, "kill-before") == 0) ::kill(::getpid(), SIGKILL);
  if (std::strcmp(what, "kill-after") == 0) return Act::KillAfter;
  if (const int error = ErrnoNamed(what)) {
    errno = error;
    return Act::Fail;
  }
  return Act::Go;
}

template <typename T>
T Finish(Act act, T result) {
  if (act == Act::KillAfter) ::kill(::getpid(), SIGKILL);
  return result;
}

const char* WatchedFd(int fd) { return fd >= 0 && fd < MaxFds && watchedFds[fd][0] != '\0' ? watchedFds[fd] : nullptr; }

// The working directory is opened only to flush its names.
bool IsWorkingDirectory(const char* path, int flags) {
  return (flags & O_DIRECTORY) != 0 && std::strcmp(path, ".") == 0;
}

void Remember(int fd, const char* path, int flags) {
  if (fd < 0 || fd >= MaxFds) return;
  const char* name = IsWorkingDirectory(path, flags) ? "<directory>" : BaseName(path);
  std::snprintf(watchedFds[fd], NameSize, "%s", name);
}

bool IsWatchedOpen(const char* path, int flags) { return IsWorkingDirectory(path, flags) || IsDataSetFile(path); }

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

int OpenWatched(const char* call, int dirFd, const char* path, int flags, mode_t mode) {
  static OpenatFn realOpenat = Real<OpenatFn>("openat");
  if (!IsWatchedOpen(path, flags)) return realOpenat(dirFd, path, flags, mode);
  const Act act = Watched(call, IsWorkingDirectory(path, flags) ? "<directory>" : BaseName(path));
  if (act == Act::Fail) return -1;
  const int fd = realOpenat(dirFd, path, flags, mode);
  if (fd >= 0) Remember(fd, path, flags);
  return Finish(act, fd);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWatched("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWatched("open", AT_FDCWD, path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWatched("open", dirFd, path, flags, mode);
}

int __open_2(const char* path, int flags) { return OpenWatched("open", AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return OpenWatched("open", AT_FDCWD, path, flags, 0); }

ssize_t read(int fd, void* buffer, size_t size) {
  static ReadFn realRead = Real<ReadFn>("read");
  const char* name = WatchedFd(fd);
  if (name == nullptr) return realRead(fd, buffer, size);
  const Act act = Watched("read", name);
  if (act == Act::Fail) return -1;
  return Finish(act, realRead(fd, buffer, size));
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static WriteFn realWrite = Real<WriteFn>("write");
  const char* name = WatchedFd(fd);
  if (name == nullptr) return realWrite(fd, buffer, size);
  const Act act = Watched("write", name);
  if (act == Act::Fail) return -1;
  return Finish(act, realWrite(fd, buffer, size));
}

int fsync(int fd) {
  static FdFn realFsync = Real<FdFn>("fsync");
  const char* name = WatchedFd(fd);
  if (name == nullptr) return realFsync(fd);
  const Act act = Watched("fsync", name);
  if (act == Act::Fail) return -1;
  return Finish(act, realFsync(fd));
}

int fdatasync(int fd) {
  static FdFn realFdatasync = Real<FdFn>("fdatasync");
  const char* name = WatchedFd(fd);
  if (name == nullptr) return realFdatasync(fd);
  const Act act = Watched("fdatasync", name);
  if (act == Act::Fail) return -1;
  return Finish(act, realFdatasync(fd));
}

int close(int fd) {
  static FdFn realClose = Real<FdFn>("close");
  const char* name = WatchedFd(fd);
  if (name == nullptr) return realClose(fd);
  char closing[NameSize];
  std::snprintf(closing, sizeof closing, "%s", name);
  watchedFds[fd][0] = '\0';
  const Act act = Watched("close", closing);
  const int error = errno;
  // The descriptor is gone whatever close reports.
  const int result = realClose(fd);
  if (act == Act::Fail) {
    errno = error;
    return -1;
  }
  return Finish(act, result);
}

int rename(const char* from, const char* to) {
  static RenameFn realRename = Real<RenameFn>("rename");
  if (!IsDataSetFile(from) && !IsDataSetFile(to)) return realRename(from, to);
  char both[2 * NameSize + 4];
  std::snprintf(both, sizeof both, "%s->%s", BaseName(from), BaseName(to));
  const Act act = Watched("rename", both);
  if (act == Act::Fail) return -1;
  return Finish(act, realRename(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static RenameatFn realRenameat = Real<RenameatFn>("renameat");
  if (!IsDataSetFile(from) && !IsDataSetFile(to)) return realRenameat(fromDir, from, toDir, to);
  char both[2 * NameSize + 4];
  std::snprintf(both, sizeof both, "%s->%s", BaseName(from), BaseName(to));
  const Act act = Watched("rename", both);
  if (act == Act::Fail) return -1;
  return Finish(act, realRenameat(fromDir, from, toDir, to));
}

int unlink(const char* path) {
  static UnlinkFn realUnlink = Real<UnlinkFn>("unlink");
  if (!IsDataSetFile(path)) return realUnlink(path);
  const Act act = Watched("unlink", BaseName(path));
  if (act == Act::Fail) return -1;
  return Finish(act, realUnlink(path));
}

int unlinkat(int dirFd, const char* path, int flags) {
  static UnlinkatFn realUnlinkat = Real<UnlinkatFn>("unlinkat");
  if (!IsDataSetFile(path)) return realUnlinkat(dirFd, path, flags);
  const Act act = Watched("unlink", BaseName(path));
  if (act == Act::Fail) return -1;
  return Finish(act, realUnlinkat(dirFd, path, flags));
}

}  // extern "C"
