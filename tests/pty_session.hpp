#pragma once
// The real program in a pseudo-terminal of 80 x 25: keys written to it, its output drained and
// kept, and its end (or its death) awaited. Faster than a terminal multiplexer, so a test can
// start the program a thousand times.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhq::testing {

struct PtyOptions {
  std::string directory;
  std::vector<std::pair<std::string, std::string>> environment;
  // RLIMIT_FSIZE for the program, in bytes (ulimit -f).
  std::optional<rlim_t> fileSizeLimit;
};

class PtySession {
 public:
  PtySession(const std::string& program, const PtyOptions& options) : PtySession(std::vector{program}, options) {}

  // `command` is a program's path and its arguments.
  PtySession(const std::vector<std::string>& command, const PtyOptions& options) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
      if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv;
      for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (master_ >= 0) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession() {
    if (!status_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      WaitForEnd(10);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  pid_t Pid() const { return pid_; }

  void Send(std::string_view keys) {
    while (!keys.empty() && !status_) {
      const ssize_t written = ::write(master_, keys.data(), keys.size());
      if (written > 0) {
        keys.remove_prefix(static_cast<size_t>(written));
      } else {
        Drain(5);
      }
    }
  }

  // Reads output until `text` was shown or `seconds` have passed; true when it was.
  bool WaitForText(std::string_view text, double seconds) { return WaitForAnyText({text}, 0, seconds).has_value(); }

  // Reads output until one of `texts` was shown after the first `from` bytes of the output, or
  // the program ended, or `seconds` passed; which text it was.
  std::optional<size_t> WaitForAnyText(std::initializer_list<std::string_view> texts, size_t from, double seconds) {
    const auto deadline = Deadline(seconds);
    for (;;) {
      const bool last = std::chrono::steady_clock::now() > deadline || Ended();
      if (last) Drain(0);
      size_t index = 0;
      for (std::string_view text : texts) {
        if (output_.find(text, from) != std::string::npos) return index;
        ++index;
      }
      if (last) return std::nullopt;
      Drain(10);
    }
  }

  // The wait status once the program has ended, or nothing after `seconds`.
  std::optional<int> WaitForEnd(double seconds) {
    const auto deadline = Deadline(seconds);
    while (!Ended() && std::chrono::steady_clock::now() < deadline) Drain(5);
    Drain(0);
    return status_;
  }

  void Kill() {
    if (!status_) ::kill(pid_, SIGKILL);
  }

  const std::string& Output() const { return output_; }

 private:
  static std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  }

  bool Ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }

  void Drain(int timeoutMs) {
    pollfd output{master_, POLLIN, 0};
    if (::poll(&output, 1, timeoutMs) <= 0) return;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      output_.append(buffer, static_cast<size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::optional<int> status_;
};

}  // namespace vhq::testing
