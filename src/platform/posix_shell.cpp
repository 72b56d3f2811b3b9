#include "platform/posix_shell.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/failure.hpp"
#include "platform/posix_io.hpp"

extern char** environ;

namespace vhq {
namespace {

// The banner asks for EXIT, which the shells of today do not know: each learns it as a command
// of its own for this visit only, and still reads the user's start-up files. The dash, ksh and
// POSIX family read the file that ENV names; zsh its .zshenv from ZDOTDIR; bash imports the
// function from the environment.
constexpr const char* PosixStartFile = R"(# EXIT ends this visit to the command interpreter, as the banner says.
EXIT() { exit "$@"; }
if [ -n "${QUOTARY_USER_ENV+set}" ]; then ENV=$QUOTARY_USER_ENV; else unset ENV; fi
unset QUOTARY_USER_ENV
if [ -n "${ENV-}" ] && [ -r "$ENV" ]; then . "$ENV"; fi
)";
constexpr const char* ZshStartFile = R"(# EXIT ends this visit to the command interpreter, as the banner says.
EXIT() { exit "$@"; }
if [[ -n "${QUOTARY_USER_ZDOTDIR+set}" ]]; then ZDOTDIR=$QUOTARY_USER_ZDOTDIR; else unset ZDOTDIR; fi
unset QUOTARY_USER_ZDOTDIR
if [[ -r "${ZDOTDIR:-$HOME}/.zshenv" ]]; then . "${ZDOTDIR:-$HOME}/.zshenv"; fi
)";
constexpr const char* BashExitFunction = "BASH_FUNC_EXIT%%=() {  exit \"$@\"\n}";
constexpr const char* PosixStartFileName = "/exit.sh";
constexpr const char* ZshStartFileName = "/.zshenv";

// The start-up files of one visit, in a private temporary folder that goes with the visit.
class VisitStartFiles {
 public:
  VisitStartFiles() {
    const std::string base = EnvironmentValueOr("TMPDIR", "/tmp");
    std::string pattern = base + "/quotary-visit-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    if (!WriteNewFile(PosixFile(), PosixStartFile) || !WriteNewFile(ZshFile(), ZshStartFile)) Remove();
  }
  ~VisitStartFiles() { Remove(); }
  VisitStartFiles(const VisitStartFiles&) = delete;
  VisitStartFiles& operator=(const VisitStartFiles&) = delete;

  // Empty when the files could not be written; EXIT is then unknown, and exit still works.
  const std::string& Folder() const { return folder_; }
  std::string PosixFile() const { return folder_ + PosixStartFileName; }
  std::string ZshFile() const { return folder_ + ZshStartFileName; }

 private:
  static bool WriteNewFile(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text);
    return ::close(fd) == 0 && written;
  }
  static std::string EnvironmentValueOr(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0' ? otherwise : value;
  }
  void Remove() {
    if (folder_.empty()) return;
    ::unlink(PosixFile().c_str());
    ::unlink(ZshFile().c_str());
    ::rmdir(folder_.c_str());
    folder_.clear();
  }
  std::string folder_;
};

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Runs in the forked child, so only async-signal-safe calls until the exec.
[[noreturn]] void StartShellProgram(const char* program, char* const* environment, int reportFd) {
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
  ::execvpe(program, argv, environment);
  const int failure = errno;
  ssize_t ignored = ::write(reportFd, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

std::string StartFailure(const std::string& program, int error) {
  return program + " could not be started: " + std::strerror(error);
}

// Runs the program and waits until it ends; what went wrong when it could not be started.
std::string RunToEnd(const std::string& program, const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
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
    StartShellProgram(program.c_str(), envp.data(), report[1]);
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

std::vector<std::string> VisitEnvironment(char* const* inherited, const std::string& startFiles) {
  std::vector<std::string> environment;
  std::optional<std::string> userEnv, userZdotdir;
  for (char* const* entry = inherited; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (startFiles.empty()) {
      environment.emplace_back(text);
      continue;
    }
    if (text.starts_with("ENV=")) {
      userEnv = text.substr(4);
    } else if (text.starts_with("ZDOTDIR=")) {
      userZdotdir = text.substr(8);
    } else if (!text.starts_with("BASH_FUNC_EXIT%%=") && !text.starts_with("QUOTARY_USER_ENV=") &&
               !text.starts_with("QUOTARY_USER_ZDOTDIR=")) {
      environment.emplace_back(text);
    }
  }
  if (startFiles.empty()) return environment;
  environment.push_back("ENV=" + startFiles + PosixStartFileName);
  if (userEnv) environment.push_back("QUOTARY_USER_ENV=" + *userEnv);
  environment.push_back("ZDOTDIR=" + startFiles);
  if (userZdotdir) environment.push_back("QUOTARY_USER_ZDOTDIR=" + *userZdotdir);
  environment.push_back(BashExitFunction);
  return environment;
}

std::string InteractiveShellProgram() {
  std::string program = EnvironmentValue("COMSPEC");
  if (!program.empty()) return program;
  // Read from the password file itself: the program is linked statically, where the name
  // service switch would have to load the system's shared libraries at run time.
  program = LoginShellIn(ReadWholeFile("/etc/passwd"), ::getuid());
  if (!program.empty()) return program;
  program = EnvironmentValue("SHELL");
  return program.empty() ? "/bin/sh" : program;
}

std::string LoginShellIn(std::string_view passwd, unsigned uid) {
  const std::string wanted = std::to_string(uid);
  while (!passwd.empty()) {
    std::string_view line = TakeLine(passwd);
    // name:password:uid:gid:comment:home:shell
    std::string_view fields[7];
    size_t count = 0;
    for (; count < 7 && !line.empty(); ++count) {
      const size_t colon = std::min(line.find(':'), line.size());
      fields[count] = line.substr(0, colon);
      line.remove_prefix(std::min(colon + 1, line.size()));
    }
    if (count == 7 && fields[2] == wanted) return std::string(fields[6]);
  }
  return {};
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
  const VisitStartFiles startFiles;
  const std::string failure = RunToEnd(program, VisitEnvironment(environ, startFiles.Folder()));
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  ::sigaction(SIGQUIT, &previousQuit, nullptr);
  ReclaimTerminal();
  terminal_.TakeBack();
  if (!failure.empty()) throw DeviceFailure(Device::Shell, failure);
}

}  // namespace vhq
