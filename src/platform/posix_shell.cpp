#include "platform/posix_shell.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/failure.hpp"

namespace vhq {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Runs in the forked child, so only async-signal-safe calls until the exec.
[[noreturn]] void StartShellProgram(const char* program, int reportFd) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  // The program ignores these while the shell runs; the shell gets them as usual.
  ::sigaction(SIGINT, &standard, nullptr);
  ::sigaction(SIGQUIT, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  ::execvp(program, argv);
  const int failure = errno;
  ssize_t ignored = ::write(reportFd, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

std::string StartFailure(const std::string& program, int error) {
  return program + " could not be started: " + std::strerror(error);
}

// Runs the program and waits until it ends; what went wrong when it could not be started.
std::string RunToEnd(const std::string& program) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return StartFailure(program, errno);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return StartFailure(program, error);
  }
  if (child == 0) {
    ::close(report[0]);
    StartShellProgram(program.c_str(), report[1]);
  }
  ::close(report[1]);
  // The report pipe closes on a successful exec and carries errno when the exec failed.
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof execError)) return StartFailure(program, execError);
  return {};
}

// A shell with job control may leave the terminal to its own process group when it ends.
void ReclaimTerminal() {
  if (!::isatty(STDIN_FILENO) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) return;
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &previous);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  ::sigaction(SIGTTOU, &previous, nullptr);
}

}  // namespace

std::string InteractiveShellProgram() {
  std::string program = EnvironmentValue("COMSPEC");
  if (!program.empty()) return program;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_shell != nullptr) {
    program = user->pw_shell;
    if (!program.empty()) return program;
  }
  program = EnvironmentValue("SHELL");
  return program.empty() ? "/bin/sh" : program;
}

std::string PosixShell::CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) throw DeviceFailure(Device::Shell, std::string("current directory: ") + std::strerror(errno));
    buffer.resize(buffer.size() * 2);
  }
}

void PosixShell::ChangeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throw DeviceFailure(Device::Shell, path + ": " + std::strerror(errno));
}

void PosixShell::RunInteractive() {
  const std::string program = InteractiveShellProgram();
  terminal_.HandOver();
  // Ctrl-C and Ctrl-\ typed in the shell are the shell's business, not a reason to end here.
  struct sigaction ignore {};
  struct sigaction previousInterrupt {};
  struct sigaction previousQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &previousInterrupt);
  ::sigaction(SIGQUIT, &ignore, &previousQuit);
  const std::string failure = RunToEnd(program);
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  ::sigaction(SIGQUIT, &previousQuit, nullptr);
  ReclaimTerminal();
  terminal_.TakeBack();
  if (!failure.empty()) throw DeviceFailure(Device::Shell, failure);
}

}  // namespace vhq
