#pragma once
// Follows the system calls of one program by ptrace, so that a test or a benchmark can watch,
// fail or stop the calls of a program linked statically, which no preloaded library reaches.
// x86-64 Linux only.
//
// A tool built on it is a launcher, `tool PROGRAM ARGS...`: it forks the tracer, which seizes
// the launcher, and the launcher then becomes PROGRAM by exec. So whoever started the tool waits
// for PROGRAM's own process and sees its own exit status or the signal that killed it, and a
// signal sent to that process reaches the program as it would untraced. The tracer leaves the
// terminal's session, so keys typed there (^C, ^Z) reach the program alone, and it ends with the
// program; should it die first, the program is killed with it. The program's children are not
// followed. A sanitized program runs without LeakSanitizer, which cannot work on a traced one.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vhq::testing {

// One system call of the traced program, stopped at its entry or at its exit.
class SyscallStop {
 public:
  explicit SyscallStop(pid_t pid) : pid_(pid) {}

  pid_t Pid() const { return pid_; }
  long Number() const { return number_; }
  std::uint64_t Argument(int index) const { return arguments_[index]; }
  // The NUL-terminated text at the address that argument `index` holds, such as a path.
  std::string TextArgument(int index) const;
  // At the entry: the call is not made, and returns `result` (a negated errno) instead.
  void Skip(long result);
  // At the exit: the call returns `result` instead of what it returned.
  void Return(long result);
  // Kills the program with SIGKILL; at the entry, before the call is made.
  void Kill();
  bool Killed() const { return killed_; }

  // For the tracer: a new call entered, and its exit.
  void Enter(long number, const std::uint64_t (&arguments)[6]);
  // The call's result as the program will see it; false when no entry was seen (the exec that
  // started the tracing ends without one).
  bool Exit(long rawResult, long& result);

 private:
  pid_t pid_;
  long number_ = -1;
  std::uint64_t arguments_[6] = {};
  bool inside_ = false;
  bool skipped_ = false;
  long skipResult_ = 0;
  bool killed_ = false;
};

// What a tool does with the calls it sees. Both are called while the program is stopped.
class SyscallObserver {
 public:
  virtual ~SyscallObserver() = default;
  virtual void Entered(SyscallStop& call) = 0;
  // `result` is what the call returns: a value, or a negated errno.
  virtual void Exited(SyscallStop& call, long result) = 0;
};

// Runs `argv` (argv[0] the program's path) under `observer`, as the header describes. Returns
// only when that could not be done, with the exit status to give.
int ExecTraced(char** argv, SyscallObserver& observer);

// The whole of a tracing tool's main: `tool PROGRAM [ARGS...]` run under `observer`.
int TracerMain(int argc, char** argv, SyscallObserver& observer);

// Whether the program's descriptor `fd` is a terminal.
bool IsTerminal(pid_t pid, int fd);

}  // namespace vhq::testing
