/*
 * Chooses where print jobs go from environment settings, then appends each job to a file or device
 * or pipes it to a spawned command. PrinterDestinationFor turns the settings into a
 * PrinterDestination, and FromEnvironment feeds it the real environment. Deliver trims and
 * converts each job as the destination asks before handing it to AppendToFile or RunCommand.
 * Failures are thrown as printer DeviceFailures, and a command's own first error line is preferred
 * as their text.
 */
#include "platform/posix_printer.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/failure.hpp"
#include "platform/posix_io.hpp"

// posix_spawnp gets this so the command inherits the program's whole environment.
extern char** environ;

namespace vhq {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw DeviceFailure(Device::Printer, what); }

std::string ErrorText(int error) { return std::strerror(error); }

// While alive, a command that stops reading gives EPIPE instead of ending the program.
class IgnoreBrokenPipe {
 public:
  // The previous disposition is kept in saved_ so that the destructor restores exactly it.
  IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~IgnoreBrokenPipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }
  IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
  IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

 private:
  struct sigaction saved_ {};
};

// Closes a descriptor once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Returns close's result the first time and 0 afterwards, so an explicit Close can be checked
  // and the destructor never closes twice.
  int Close() {
    int result = fd_ < 0 ? 0 : ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The first line of a command's error output with something on it, blanks at both ends
// dropped; the rest of what it said is of no use on one row of the screen.
std::string FirstErrorLine(int fd) {
  char buffer[4096];
  ssize_t got;
  do {
    // Reading at offset 0 starts from the beginning of the memfd whatever offset the child's
    // writes left; only the first 4096 bytes are looked at.
    got = ::pread(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  // A failed read counts as an empty message.
  std::string_view said(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  while (!said.empty()) {
    std::string_view line = TakeLine(said);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos) {
      line.remove_prefix(first);
      // For example, "  lp: no printer\r\n" gives "lp: no printer".
      return std::string(line.substr(0, line.find_last_not_of(" \t\r") + 1));
    }
  }
  return {};
}

std::optional<PrinterCharset> CharsetNamed(std::string_view name) {
  std::string lower;
  // ASCII-only lowering keeps the match independent of locale, so "UTF-8" and "Utf8" both match.
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "utf-8" || lower == "utf8") return PrinterCharset::Utf8;
  if (lower == "cp437" || lower == "437" || lower == "ibm437") return PrinterCharset::Cp437;
  return std::nullopt;
}

// Gives the raw wait status, or -1 with errno set when waitpid fails for a reason other than
// EINTR.
int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool OnSearchPath(const std::string& program, const char* searchPath) {
  if (searchPath == nullptr) return false;
  std::string_view dirs(searchPath);
  for (;;) {
    const size_t end = dirs.find(':');
    // An empty entry is the current directory.
    std::string candidate(end == 0 ? std::string_view(".") : dirs.substr(0, end));
    candidate.append("/").append(program);
    struct stat info {};
    // The candidate must be a regular file that this process may execute; a directory named lp
    // does not count.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

PrinterDestination PrinterDestinationFor(const char* setting, bool lpOnPath, const char* charsetSetting) {
  const std::string text = setting ? setting : "";
  PrinterDestination destination;
  // An unset setting and an empty one are treated alike.
  if (text.empty()) {
    if (lpOnPath) {
      destination.command = {"lp"};
    } else {
      destination.path = DefaultPrinterFile;
    }
  } else if (text[0] == '|') {
    // The setting is the user's own configuration, so its command runs as the user wrote it,
    // through the shell; nothing from the data set ever becomes part of it.
    destination.command = {"/bin/sh", "-c", text.substr(1)};
  } else {
    destination.path = text;
  }
  // The default follows the kind of destination: commands get UTF-8, files get CP437, and a valid
  // charset setting overrides either.
  destination.charset = destination.command.empty() ? PrinterCharset::Cp437 : PrinterCharset::Utf8;
  const std::string charset = charsetSetting ? charsetSetting : "";
  if (!charset.empty()) {
    if (const std::optional<PrinterCharset> named = CharsetNamed(charset)) {
      destination.charset = *named;
    } else {
      // An unknown charset does not throw here; it is kept in `problem`, and every Deliver then
      // fails with it.
      destination.problem =
          std::string(PrinterCharsetSettingName) + " is \"" + charset + "\"; it must be utf-8 or cp437";
    }
  }
  return destination;
}

std::string JobInUtf8(std::string_view cp437Job) {
  std::string out;
  // Each input byte yields at least one output byte, so the input size is a lower bound.
  out.reserve(cp437Job.size());
  for (char ch : cp437Job) {
    // Carriage return, line feed and form feed pass through unchanged so the job keeps its layout;
    // every other byte goes through Cp437ToUnicode.
    if (ch == '\r' || ch == '\n' || ch == '\f') {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
    }
  }
  return out;
}

std::string_view WithoutTrailingPage(std::string_view job) {
  const size_t formFeed = job.find_last_of('\f');
  if (formFeed == std::string_view::npos) return job;
  // "A\fB\f\r\n" becomes "A\fB\f", while "A\fB" comes back whole because text follows its last
  // form feed.
  if (job.find_first_not_of("\r\n", formFeed + 1) != std::string_view::npos) return job;
  return job.substr(0, formFeed + 1);
}

PosixPrinter PosixPrinter::FromEnvironment() {
  // Whether lp is on the PATH is checked once, when the printer is built.
  return PosixPrinter(PrinterDestinationFor(std::getenv(PrinterSettingName), OnSearchPath("lp", std::getenv("PATH")),
                                            std::getenv(PrinterCharsetSettingName)));
}

void PosixPrinter::Deliver(const std::string& job) {
  // A bad setting stops every job before anything is converted or sent.
  if (!destination_.problem.empty()) Fail(destination_.problem);
  const bool spooled = !destination_.command.empty();
  // Only a spooled job loses its trailing line ends; a file gets the job's bytes without trimming.
  const std::string_view body = spooled ? WithoutTrailingPage(job) : std::string_view(job);
  const std::string bytes = destination_.charset == PrinterCharset::Utf8 ? JobInUtf8(body) : std::string(body);
  if (spooled) {
    RunCommand(bytes);
  } else {
    AppendToFile(bytes);
  }
}

void PosixPrinter::AppendToFile(const std::string& job) const {
  if (destination_.path.empty()) Fail("no printer file given");
  // O_APPEND puts each job after earlier ones; O_NOCTTY keeps a terminal device opened as the
  // printer from becoming the controlling terminal.
  Fd fd(::open(destination_.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.get() < 0) Fail(destination_.path + ": " + ErrorText(errno));
  if (!WriteAll(fd.get(), job)) Fail(destination_.path + ": " + ErrorText(errno));
  // The close result is checked because a deferred write error may be reported only there.
  if (fd.Close() != 0) Fail(destination_.path + ": " + ErrorText(errno));
}

void PosixPrinter::RunCommand(const std::string& job) const {
  // A setting of just "|" leaves a blank script as the last argument, which the check below
  // refuses.
  const std::vector<std::string>& command = destination_.command;
  // A command that does nothing would swallow the job without a trace.
  if (command.back().find_first_not_of(" \t") == std::string::npos) Fail("no printer command given");

  int pipeFds[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child; dup2 onto standard input gives the
  // child a copy without that flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) Fail("printer pipe: " + ErrorText(errno));
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);

  // The command's own messages would land on the program's screen. Its error output is kept
  // aside instead (in memory, so it can never fill up while the job is still being written)
  // and its first line becomes the reason the printer notice shows.
  Fd errorOutput(::memfd_create("quotary-printer-errors", MFD_CLOEXEC));
  if (errorOutput.get() < 0) Fail("printer messages: " + ErrorText(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is the pipe, its output is discarded, and its error output goes to
  // the memfd.
  posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorOutput.get(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored SIGPIPE would pass through exec; resetting it to default gives the command normal
  // broken-pipe behaviour.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp looks argv[0] up on the PATH and returns an error number instead of setting
  // errno.
  const int spawnError = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawnError != 0) Fail(command.front() + ": " + ErrorText(spawnError));
  // Once the parent's read end is closed, a command that exits makes further writes fail with
  // EPIPE rather than block with no reader.
  readEnd.Close();

  bool taken = true;
  int writeError = 0;
  {
    IgnoreBrokenPipe guard;
    taken = WriteAll(writeEnd.get(), job);
    // errno is saved at once because later calls may change it; it matters only when the write
    // failed.
    writeError = errno;
    // A close failure counts only when the write succeeded, so the first error is the one
    // reported.
    if (writeEnd.Close() != 0 && taken) {
      taken = false;
      writeError = errno;
    }
  }
  const int status = WaitFor(child);
  // errno is captured at once, before the message lookup below can change it.
  const int waitError = errno;
  const bool succeeded = taken && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!succeeded) {
    const std::string said = FirstErrorLine(errorOutput.get());
    // The command's own explanation wins over the generic messages below whenever it wrote one,
    // even when the job could not be written.
    if (!said.empty()) Fail(said);
  }
  // Without such a message, causes are checked in order: input refused, wait failed, signal,
  // nonzero exit; exit status 1, for example, gives "printer command exited with status 1".
  if (!taken) Fail("printer command did not take the job: " + ErrorText(writeError));
  if (status < 0) Fail("printer command: " + ErrorText(waitError));
  if (WIFSIGNALED(status)) Fail("printer command ended by signal " + std::to_string(WTERMSIG(status)));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("printer command exited with status " + std::to_string(WEXITSTATUS(status)));
}

}  // namespace vhq
