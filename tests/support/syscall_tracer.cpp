#include "support/syscall_tracer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vhq::testing {
namespace {

constexpr size_t PageSize = 4096;
constexpr size_t LongestText = 4096;

// The syscall stops are told apart from the signals; exec is where the program begins; the
// program dies with the tracer rather than run on unwatched.
constexpr long Options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;

void PokeRegister(pid_t pid, size_t offset, long value) {
  ::ptrace(PTRACE_POKEUSER, pid, reinterpret_cast<void*>(offset), reinterpret_cast<void*>(value));
}

bool IsStopSignal(int signal) {
  return signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

// One ptrace stop of a syscall: the observer sees its entry or its exit.
void HandleSyscallStop(pid_t pid, SyscallStop& call, SyscallObserver& observer) {
  __ptrace_syscall_info info{};
  if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
    return;
  }
  if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
    std::uint64_t arguments[6];
    std::memcpy(arguments, info.entry.args, sizeof arguments);
    call.Enter(static_cast<long>(info.entry.nr), arguments);
    observer.Entered(call);
  } else if (long result = 0; info.op == PTRACE_SYSCALL_INFO_EXIT && call.Exit(info.exit.rval, result)) {
    observer.Exited(call, result);
  }
}

// Follows the program until it ends. Signals are passed on as they came; a stop of the whole
// program (^Z, SIGSTOP) is left standing until SIGCONT, as its parent expects.
int Follow(pid_t pid, SyscallObserver& observer) {
  SyscallStop call(pid);
  bool started = false;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, __WALL) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) return 0;
    if (!WIFSTOPPED(status)) continue;
    const int signal = WSTOPSIG(status);
    const int event = status >> 16;
    int deliver = 0;
    if (signal == (SIGTRAP | 0x80)) {
      HandleSyscallStop(pid, call, observer);
      if (call.Killed()) continue;
    } else if (event == PTRACE_EVENT_EXEC) {
      started = true;
    } else if (event == PTRACE_EVENT_STOP) {
      if (IsStopSignal(signal)) {
        ::ptrace(PTRACE_LISTEN, pid, nullptr, nullptr);
        continue;
      }
    } else {
      deliver = signal;
    }
    ::ptrace(started ? PTRACE_SYSCALL : PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
}

// Reads one byte, or nothing once the other end is closed.
bool ReadByte(int fd) {
  char byte;
  ssize_t got;
  while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1;
}

// LeakSanitizer checks at exit by tracing the program's threads itself, which fails on a
// program already traced, so a sanitized program runs without it here.
void WithoutLeakChecks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string value = std::string(options ? options : "") + ":detect_leaks=0";
  ::setenv("ASAN_OPTIONS", value.c_str(), 1);
}

}  // namespace

std::string SyscallStop::TextArgument(int index) const {
  std::string text;
  std::uint64_t address = arguments_[index];
  // Page by page: a read that reached into an unmapped page would fail whole.
  while (text.size() < LongestText) {
    char chunk[PageSize];
    const size_t length = PageSize - address % PageSize;
    iovec local{chunk, length};
    iovec remote{reinterpret_cast<void*>(address), length};
    const ssize_t got = ::process_vm_readv(pid_, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    const void* end = std::memchr(chunk, '\0', static_cast<size_t>(got));
    if (end) return text.append(chunk, static_cast<const char*>(end) - chunk);
    text.append(chunk, static_cast<size_t>(got));
    address += static_cast<std::uint64_t>(got);
  }
  return text;
}

void SyscallStop::Skip(long result) {
  // An invalid number makes the kernel skip the call; its result is set at the exit.
  PokeRegister(pid_, offsetof(user, regs.orig_rax), -1);
  skipped_ = true;
  skipResult_ = result;
}

void SyscallStop::Return(long result) { PokeRegister(pid_, offsetof(user, regs.rax), result); }

void SyscallStop::Kill() {
  ::kill(pid_, SIGKILL);
  killed_ = true;
}

void SyscallStop::Enter(long number, const std::uint64_t (&arguments)[6]) {
  number_ = number;
  std::memcpy(arguments_, arguments, sizeof arguments_);
  inside_ = true;
  skipped_ = false;
}

bool SyscallStop::Exit(long rawResult, long& result) {
  if (!inside_) return false;
  inside_ = false;
  result = rawResult;
  if (skipped_) {
    Return(skipResult_);
    result = skipResult_;
  }
  return true;
}

int ExecTraced(char** argv, SyscallObserver& observer) {
  // `allowed` closes once the tracer may seize the launcher; `seized` carries a byte once it has.
  int allowed[2], seized[2];
  if (::pipe2(allowed, O_CLOEXEC) != 0 || ::pipe2(seized, O_CLOEXEC) != 0) return 126;
  const pid_t program = ::getpid();
  const pid_t tracer = ::fork();
  if (tracer < 0) return 126;
  if (tracer == 0) {
    ::close(allowed[1]);
    ::close(seized[0]);
    ::setsid();
    ReadByte(allowed[0]);
    ::close(allowed[0]);
    if (::ptrace(PTRACE_SEIZE, program, nullptr, reinterpret_cast<void*>(Options)) != 0) {
      std::perror("ptrace");
      ::_exit(1);
    }
    if (::write(seized[1], "!", 1) != 1) ::_exit(1);
    ::close(seized[1]);
    ::_exit(Follow(program, observer));
  }
  ::close(allowed[0]);
  ::close(seized[1]);
  // Where Yama lets a process be traced by its ancestors alone, it is told of this tracer.
  ::prctl(PR_SET_PTRACER, tracer, 0, 0, 0);
  ::close(allowed[1]);
  const bool traced = ReadByte(seized[0]);
  ::close(seized[0]);
  if (!traced) {
    std::fprintf(stderr, "%s: could not trace the program\n", argv[0]);
    return 126;
  }
  WithoutLeakChecks();
  ::execv(argv[0], argv);
  std::perror(argv[0]);
  return 127;
}

bool IsTerminal(pid_t pid, int fd) {
  struct stat file {};
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  if (::stat(path.c_str(), &file) != 0 || !S_ISCHR(file.st_mode)) return false;
  // The consoles and /dev/tty, and the pseudo-terminals.
  const unsigned kind = major(file.st_rdev);
  return kind == 4 || kind == 5 || (kind >= 136 && kind <= 143);
}

int TracerMain(int argc, char** argv, SyscallObserver& observer) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  return ExecTraced(argv + 1, observer);
}

}  // namespace vhq::testing
