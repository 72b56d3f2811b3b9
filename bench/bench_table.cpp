// Measures the program as a user meets it and prints one table: the terminal bytes of a fixed
// set of transitions beside their limit, start-up and keystroke times in a pseudo-terminal
// beside yardsticks started the same way, the figures of the Google Benchmark programs, and
// the peak memory of a whole session. bench/run builds everything and starts it; see
// bench/README.md for the method of each row.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "byte_limit.hpp"
#include "support/terminal_emulator.hpp"
#include "write_log.hpp"

namespace vhq::bench {
namespace {

using Clock = std::chrono::steady_clock;
using testing::EmulatedScreen;
using testing::TerminalEmulator;

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr const char* Term = "xterm-256color";

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Grouped(long value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && digits[at - 1] != '-' && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

// The write calls and bytes the write counter saw, in a file mapped by both sides.
class WriteCounters {
 public:
  WriteCounters() {
    char path[] = "/tmp/quotary-bench-writes.XXXXXX";
    const int fd = ::mkstemp(path);
    path_ = path;
    if (fd < 0 || ::ftruncate(fd, sizeof(WriteLog)) != 0) return;
    void* memory = ::mmap(nullptr, sizeof(WriteLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (memory != MAP_FAILED) counters_ = static_cast<WriteLog*>(memory);
  }
  WriteCounters(const WriteCounters&) = delete;
  WriteCounters& operator=(const WriteCounters&) = delete;
  ~WriteCounters() {
    if (counters_) ::munmap(counters_, sizeof(WriteLog));
    ::unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  long Calls() const { return counters_ ? counters_->calls.load() : -1; }
  long Bytes() const { return counters_ ? counters_->bytes.load() : -1; }
  // The bytes counted up to the end of write call `call`, while it is still in the ring.
  std::optional<long> EndOf(long call) const {
    if (!counters_ || call < 0 || call >= Calls() || Calls() - call > WriteLog::Capacity) return std::nullopt;
    return counters_->EndOf(call);
  }

 private:
  std::string path_;
  WriteLog* counters_ = nullptr;
};

struct Launch {
  std::vector<std::string> arguments;
  std::string directory = ".";
  std::vector<std::pair<std::string, std::string>> environment;
};

// One program in a pseudo-terminal of 80 x 25, its output fed to a terminal model as it comes.
class PtyRun {
 public:
  explicit PtyRun(const Launch& launch) : terminal_(Columns, Rows) {
    winsize size{};
    size.ws_row = Rows;
    size.ws_col = Columns;
    started_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(launch.directory.c_str()) != 0) ::_exit(126);
      for (const char* name : {"TMUX", "STY", "COLUMNS", "LINES", "LD_PRELOAD", "QUOTARY_COLORS"}) ::unsetenv(name);
      ::setenv("TERM", Term, 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      for (const auto& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      Reap();
    }
    if (master_ >= 0) ::close(master_);
  }

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  const TerminalEmulator& Terminal() const { return terminal_; }
  const std::string& Output() const { return output_; }
  std::optional<Clock::time_point> FirstByte() const { return firstByte_; }
  Clock::time_point StartedAt() const { return started_; }

  void Send(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t written = ::write(master_, keys.data(), keys.size());
      if (written <= 0) return;
      keys.remove_prefix(static_cast<size_t>(written));
    }
  }

  // Reads until `done` holds for the screen, or `seconds` pass; the moment it held.
  std::optional<Clock::time_point> WaitUntil(const std::function<bool(const TerminalEmulator&)>& done,
                                             double seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    if (done(terminal_)) return Clock::now();
    while (Clock::now() < deadline) {
      if (!Read(10)) continue;
      if (done(terminal_)) return Clock::now();
    }
    return std::nullopt;
  }

  // Reads until nothing came for `quietMs`.
  void WaitForQuiet(int quietMs) {
    while (Read(quietMs)) {
    }
  }

  // Ends the program (with `signal`, unless it ended already) and returns its resource use.
  rusage End(int signal) {
    if (!ended_) {
      ::kill(pid_, signal);
      Reap();
    }
    return usage_;
  }

 private:
  bool Read(int timeoutMs) {
    pollfd output{master_, POLLIN, 0};
    if (::poll(&output, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) {
      // The program closed the terminal; poll would say so at once from now on.
      ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
      return false;
    }
    if (!firstByte_) firstByte_ = Clock::now();
    const std::string_view bytes(buffer, static_cast<size_t>(got));
    output_.append(bytes);
    terminal_.Feed(bytes);
    return true;
  }

  void Reap() {
    int status = 0;
    ::wait4(pid_, &status, 0, &usage_);
    ended_ = true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  rusage usage_{};
  Clock::time_point started_;
  std::optional<Clock::time_point> firstByte_;
  std::string output_;
  TerminalEmulator terminal_;
};

std::function<bool(const TerminalEmulator&)> ShowsText(std::string text) {
  return [text = std::move(text)](const TerminalEmulator& terminal) { return terminal.Shows(text); };
}

// True when every cell of the one looks like the same cell of the other (a blank's colour
// counts only by its background, as the eye sees it).
bool LooksSame(const EmulatedScreen& a, const EmulatedScreen& b) {
  return std::equal(
      a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end(),
      [](const testing::EmulatedCell& x, const testing::EmulatedCell& y) { return testing::LookAlike(x, y); });
}

std::function<bool(const TerminalEmulator&)> ShowsScreen(const EmulatedScreen& screen) {
  return [&screen](const TerminalEmulator& terminal) { return LooksSame(terminal.Snapshot(), screen); };
}

// The table: rows of cells under a heading, one section after another.
class Table {
 public:
  void Section(std::string title, std::vector<std::string> heading) {
    sections_.push_back({std::move(title), std::move(heading), {}});
  }
  void Row(std::vector<std::string> cells) { sections_.back().rows.push_back(std::move(cells)); }
  void Print(std::ostream& out) const {
    for (const auto& section : sections_) {
      std::vector<size_t> widths(section.heading.size(), 0);
      const auto measure = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
      };
      measure(section.heading);
      for (const auto& row : section.rows) measure(row);
      out << "\n" << section.title << "\n";
      const auto line = [&](const std::vector<std::string>& cells) {
        out << "  ";
        for (size_t i = 0; i < cells.size(); ++i) {
          const size_t pad = i < widths.size() ? widths[i] - std::min(widths[i], cells[i].size()) : 0;
          // The first column reads left to right, the figures line up on the right.
          if (i == 0) {
            out << cells[i] << std::string(pad, ' ');
          } else {
            out << "  " << std::string(pad, ' ') << cells[i];
          }
        }
        out << "\n";
      };
      line(section.heading);
      for (const auto& row : section.rows) line(row);
    }
  }

 private:
  struct Part {
    std::string title;
    std::vector<std::string> heading;
    std::vector<std::vector<std::string>> rows;
  };
  std::vector<Part> sections_;
};

// The figures the targets are judged on, gathered as the sections measure them.
struct Figures {
  std::optional<double> totalRatio;  // terminal bytes / limit over the whole session
  double worstRatio = 0;
  std::string worstTransition;
  std::vector<std::string> extraWrites;  // transitions written in more calls than they show frames
  std::optional<double> startVsTrivial, startVsDialog;
  std::map<std::string, double> micros;  // each Google Benchmark's real time by name
  long sessionKiB = 0, plainKiB = 0;
};

// Each target beside the figure it is judged on. A report like the rest: nothing fails on it.
void StateTargets(const Figures& figures, Table& table) {
  table.Section("Targets (reported only)", {"target", "measured", "met"});
  const auto row = [&](const char* target, std::optional<double> value, int decimals, const char* unit,
                       const std::function<bool(double)>& met) {
    table.Row(
        {target, value ? Fixed(*value, decimals) + unit : "not measured", value ? (met(*value) ? "yes" : "no") : "-"});
  };
  const auto micros = [&](const char* name) {
    const auto found = figures.micros.find(name);
    return found == figures.micros.end() ? std::nullopt : std::optional(found->second);
  };
  const auto within = [](double limit) { return [limit](double value) { return value <= limit; }; };
  const auto below = [](double limit) { return [limit](double value) { return value < limit; }; };
  row("terminal bytes, the whole session within 1.15 x the limit", figures.totalRatio, 2, " x", within(1.15));
  table.Row({"terminal bytes, every transition within 1.15 x the limit",
             Fixed(figures.worstRatio, 2) + " x at worst (" + figures.worstTransition + ")",
             figures.worstRatio <= 1.15 ? "yes" : "no"});
  std::string extra;
  for (const auto& name : figures.extraWrites) extra += (extra.empty() ? "more writes: " : ", ") + name;
  table.Row({"one write per frame", extra.empty() ? "every transition" : extra, extra.empty() ? "yes" : "no"});
  row("start-up at most 1.3 x the trivial C++ program", figures.startVsTrivial, 2, " x", within(1.3));
  row("start-up below dialog --menu", figures.startVsDialog, 2, " x", below(1.0));
  row("EvaluateSignals, all 1,800 slot-weeks, below 100 us", micros("BM_EvaluateAllSlotWeeks"), 1, " us", below(100));
  row("weekly summary, both pages, below 0.2 ms", micros("BM_WeeklySummaryBothPages"), 1, " us", below(200));
  row("save apart from flushes (files in /dev/shm) below 1 ms", micros("BM_SaveDataSetWithoutFlushesInRam"), 1, " us",
      below(1000));
  row("peak memory below the plain ncurses program",
      figures.plainKiB > 0
          ? std::optional(static_cast<double>(figures.sessionKiB) / static_cast<double>(figures.plainKiB))
          : std::nullopt,
      2, " x", below(1.0));
}

// True when the limit's own bytes, after the same earlier output, give a screen that looks the
// same, with the cursor in the same place: the limit is a way, not only a number.
bool LimitReplays(std::string_view earlier, const LimitResult& limit, const EmulatedScreen& after) {
  TerminalEmulator replay(Columns, Rows);
  replay.Feed(earlier);
  const int unknown = replay.Unknown();
  replay.Feed(limit.sequence);
  const EmulatedScreen& got = replay.Snapshot();
  if (static_cast<long>(limit.sequence.size()) != limit.bytes || replay.Unknown() != unknown) return false;
  if (!LooksSame(got, after)) return false;
  if (after.cursorVisible && (got.cursorRow != after.cursorRow || got.cursorColumn != after.cursorColumn)) return false;
  return got.alternate == after.alternate && got.cursorVisible == after.cursorVisible;
}

struct Paths {
  std::string program;
  std::string demo;  // the demo data maker
  std::string trivial;
  std::string plainNcurses;
  std::string writeCounter;  // the tracer that counts write calls
  std::string benchDirectory;
  std::string work;  // a scratch folder
};

// A demo folder whose configuration opens the main menu at start-up, so every screen comes
// from a key.
std::string PrepareDemo(const Paths& paths) {
  const std::string folder = paths.work + "/demo";
  std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "' && '" + paths.demo + "' '" + folder +
                        "' >/dev/null && sed -i '5s/.*/N\\r/' '" + folder + "/VARNHLBK.CFG'";
  if (std::system(command.c_str()) != 0) {
    std::cerr << "bench: could not prepare the demo folder " << folder << "\n";
    std::exit(1);
  }
  return folder;
}

Launch ProgramLaunch(const Paths& paths, const std::string& folder) {
  return {{paths.program}, folder, {{"QUOTARY_GRAPHICS", "braille"}}};
}

// `launch` started under the write counter, which counts into `counters`.
Launch Counted(const Paths& paths, Launch launch, const WriteCounters& counters) {
  launch.arguments.insert(launch.arguments.begin(), paths.writeCounter);
  launch.environment.push_back({"QUOTARY_BENCH_WRITES", counters.Path()});
  return launch;
}

struct Transition {
  const char* name;
  const char* keys;
  const char* shown;           // the text on the finished screen
  const char* busy = nullptr;  // the notice of a frame shown before a slow step, if any
};

// A session from the title to the weekly update, taken from real use of the demo data set.
const std::vector<Transition>& Session() {
  static const std::vector<Transition> transitions = {
      {"title", "", "Press any key to continue"},
      {"main menu", "x", "Enter function number:"},
      {"typed character", "2", "Enter function number: 2"},
      {"sub-menu box", "\r", "Enter Choice:"},
      {"loading menu", "2\r", "(Y/[N])?"},
      {"loading", "y\r", "CURRENTLY USING DATA SET: 1", "Working..."},
      {"view box", "4\r", "[ VIEW STOCK DATA ]"},
      {"week list", "1\r", "Enter week number desired:"},
      {"weekly summary page 1", "60\r", "Press any key to continue"},
      {"weekly summary page 2", "x", "Press any key to continue"},
      {"back to the menu", "x", "Enter function number:"},
      {"view box again", "4\r", "[ VIEW STOCK DATA ]"},
      {"stock list", "2\r", "Enter stock number:"},
      {"stock summary", "1\r", "Individual summary of"},
      {"menu after summary", "x", "Enter function number:"},
      {"graphs box", "6\r", "Enter Choice:"},
      {"graph stock list", "1\r", "Enter stock number:"},
      {"graph character picture", "1\r", "Close"},
      {"graph question", "x", "additional graphs"},
      {"menu after graph", "N\r", "Enter function number:"},
      {"update box", "3\r", "Enter Choice:"},
      {"update week list", "1\r", "Enter week number:"},
      {"new week date", "61\r", "Enter new date", "Calculating..."},
      {"quote prompt", "03/07\r", "Closing Quote:"},
      {"quote typed", "12.5", "12.5"},
  };
  return transitions;
}

// The session's first transitions, from the title to the menu after the weekly summary, are
// also summed apart: the set the first measurement of the program took.
constexpr size_t FirstTransitions = 11;

constexpr int QuietMs = 200;

// The whole session without the write counter (whose C++ runtime would count as the
// program's memory); its peak resident memory in KiB.
long SessionPeakKiB(const Paths& paths, const std::string& folder) {
  PtyRun run(ProgramLaunch(paths, folder));
  for (const auto& transition : Session()) {
    run.Send(transition.keys);
    run.WaitUntil(ShowsText(transition.shown));
    run.WaitForQuiet(QuietMs);
  }
  return run.End(SIGTERM).ru_maxrss;
}

// Where in the output each write call of the program from `firstCall` on ended, when the calls
// account for exactly the bytes read since `from`; otherwise the frames cannot be told apart.
std::optional<std::vector<size_t>> FrameEnds(const WriteCounters& counters, long firstCall, long bytesBefore,
                                             size_t from, size_t to) {
  if (counters.Bytes() - bytesBefore != static_cast<long>(to - from)) return std::nullopt;
  std::vector<size_t> ends;
  for (long call = firstCall; call < counters.Calls(); ++call) {
    const std::optional<long> end = counters.EndOf(call);
    if (!end) return std::nullopt;
    ends.push_back(from + static_cast<size_t>(*end - bytesBefore));
  }
  if (ends.empty() && to > from) return std::nullopt;
  if (!std::is_sorted(ends.begin(), ends.end()) || (!ends.empty() && ends.back() != to)) return std::nullopt;
  return ends;
}

// The limit of a transition summed over the frames it showed: the output is replayed from the
// start, each frame (the bytes up to the end of a write call) gives a screen, and each step from
// one screen to the next has its own limit.
struct FramesLimit {
  long bytes = 0;
  bool replays = true;     // each step's limit replays
  bool busyShown = false;  // the first frame of several shows the transition's busy notice
};

// The bytes of the operating-system strings (ESC ] ... BEL or ESC \) in a frame: the window
// title, which the program must send and the screen does not show, so the limit counts them as
// they are.
long OperatingSystemStringBytes(std::string_view frame) {
  long bytes = 0;
  for (size_t start = frame.find("\x1b]"); start != std::string_view::npos; start = frame.find("\x1b]", start)) {
    const size_t bell = frame.find('\a', start);
    const size_t st = frame.find("\x1b\\", start);
    const size_t end = std::min(bell == std::string_view::npos ? frame.size() : bell + 1,
                                st == std::string_view::npos ? frame.size() : st + 2);
    bytes += static_cast<long>(end - start);
    start = end;
  }
  return bytes;
}

FramesLimit LimitOverFrames(std::string_view output, size_t from, const std::vector<size_t>& ends, const char* busy,
                            const TerminalStrings& strings) {
  TerminalEmulator replay(Columns, Rows);
  replay.Feed(output.substr(0, from));
  EmulatedScreen shown = replay.Snapshot();
  FramesLimit result;
  size_t at = from;
  for (const size_t end : ends) {
    replay.Feed(output.substr(at, end - at));
    if (at == from && end != ends.back()) result.busyShown = busy && replay.Shows(busy);
    const LimitResult step = ByteLimit(shown, replay.Snapshot(), strings);
    result.bytes += step.bytes + OperatingSystemStringBytes(output.substr(at, end - at));
    result.replays = result.replays && LimitReplays(output.substr(0, at), step, replay.Snapshot());
    shown = replay.Snapshot();
    at = end;
  }
  return result;
}

void MeasureBytes(const Paths& paths, const std::string& folder, const TerminalStrings& strings, Table& table,
                  Figures& figures) {
  WriteCounters counters;
  PtyRun run(Counted(paths, ProgramLaunch(paths, folder), counters));
  table.Section("Terminal bytes per transition (pseudo-terminal 80 x 25, TERM=xterm-256color)",
                {"transition", "bytes", "limit", "ratio", "writes", "frames", "unknown", "limit replayed"});
  long totalBytes = 0, totalLimit = 0, totalWrites = 0;
  long firstBytes = 0, firstLimit = 0;
  size_t done = 0;
  const auto ratio = [](long bytes, long limit) {
    return static_cast<double>(bytes) / static_cast<double>(std::max(limit, 1L));
  };
  for (const auto& transition : Session()) {
    const size_t from = run.Output().size();
    const long callsBefore = counters.Calls();
    const long bytesBefore = counters.Bytes();
    const int unknownBefore = run.Terminal().Unknown();
    run.Send(transition.keys);
    const bool reached = run.WaitUntil(ShowsText(transition.shown)).has_value();
    run.WaitForQuiet(QuietMs);
    const size_t to = run.Output().size();
    const long bytes = static_cast<long>(to - from);
    const long writes = counters.Calls() - callsBefore;
    const std::optional<std::vector<size_t>> ends = FrameEnds(counters, callsBefore, bytesBefore, from, to);
    // Without the frames, the limit falls back to the screens before and after.
    const FramesLimit limit =
        LimitOverFrames(run.Output(), from, ends.value_or(std::vector<size_t>{to}), transition.busy, strings);
    if (const char* dump = std::getenv("QUOTARY_BENCH_DUMP")) {
      std::ofstream(std::string(dump) + "/" + transition.name + ".bytes", std::ios::binary)
          << run.Output().substr(from);
    }
    totalBytes += bytes;
    totalLimit += limit.bytes;
    totalWrites += writes;
    if (++done <= FirstTransitions) {
      firstBytes += bytes;
      firstLimit += limit.bytes;
    }
    const double transitionRatio = ratio(bytes, limit.bytes);
    if (limit.bytes > 0 && transitionRatio > figures.worstRatio) {
      figures.worstRatio = transitionRatio;
      figures.worstTransition = transition.name;
    }
    const long framesExpected = transition.busy ? 2 : 1;
    if (writes > framesExpected || (writes > 1 && !limit.busyShown)) figures.extraWrites.push_back(transition.name);
    std::string name = transition.name;
    if (!reached) {
      name += " (NOT REACHED)";
      std::cerr << "bench: the screen of '" << transition.name << "' never showed \"" << transition.shown << "\"\n";
    }
    table.Row({name, Grouped(bytes), Grouped(limit.bytes), limit.bytes > 0 ? Fixed(transitionRatio, 2) : "-",
               std::to_string(writes), ends ? std::to_string(std::max<size_t>(ends->size(), 1)) : "before/after",
               std::to_string(run.Terminal().Unknown() - unknownBefore), limit.replays ? "yes" : "NO"});
  }
  table.Row({"first " + std::to_string(FirstTransitions) + " (title to back to the menu)", Grouped(firstBytes),
             Grouped(firstLimit), Fixed(ratio(firstBytes, firstLimit), 2), "", "", "", ""});
  table.Row({"total", Grouped(totalBytes), Grouped(totalLimit), Fixed(ratio(totalBytes, totalLimit), 2),
             std::to_string(totalWrites), "", std::to_string(run.Terminal().Unknown()), ""});
  figures.totalRatio = ratio(totalBytes, totalLimit);
  for (const auto& sample : run.Terminal().UnknownSamples()) std::cerr << "bench: not understood: " << sample << "\n";
}

// The plain ncurses program's full menu frame, its bytes beside their limit.
void MeasurePlainNcursesBytes(const Paths& paths, const TerminalStrings& strings, Table& table) {
  WriteCounters counters;
  PtyRun run(Counted(paths, {{paths.plainNcurses}, paths.work, {}}, counters));
  const EmulatedScreen before = run.Terminal().Snapshot();
  run.WaitUntil(ShowsText("Enter function number:"));
  run.WaitForQuiet(QuietMs);
  const long bytes = static_cast<long>(run.Output().size());
  const LimitResult limit = ByteLimit(before, run.Terminal().Snapshot(), strings);
  const bool replays = LimitReplays("", limit, run.Terminal().Snapshot());
  table.Row({"plain ncurses menu frame (yardstick)", Grouped(bytes), Grouped(limit.bytes),
             Fixed(static_cast<double>(bytes) / static_cast<double>(std::max(limit.bytes, 1L)), 2),
             std::to_string(counters.Calls()), "before/after", std::to_string(run.Terminal().Unknown()),
             replays ? "yes" : "NO"});
}

// The plain ncurses program's peak resident memory in KiB, after a key ended it.
long PlainNcursesPeakKiB(const Paths& paths) {
  PtyRun run({{paths.plainNcurses}, paths.work, {}});
  run.WaitUntil(ShowsText("Enter function number:"));
  run.WaitForQuiet(QuietMs);
  run.Send("x");
  run.WaitForQuiet(QuietMs);
  return run.End(SIGTERM).ru_maxrss;
}

struct StartTimes {
  double complete = 0;   // median ms to the complete first screen
  double firstByte = 0;  // median ms to the first byte
  bool ok = false;
};

// A program to start, and the text its finished first screen shows.
struct Starter {
  Launch launch;
  std::string shown;
};

// Starts each program `runs` times, taking turns so that the machine's load falls on all
// alike. Each program's first start (not counted) shows its finished screen, which the timed
// starts then wait for cell by cell.
std::vector<StartTimes> MeasureStarts(const std::vector<Starter>& starters, int runs) {
  std::vector<std::optional<EmulatedScreen>> references;
  for (const auto& starter : starters) {
    PtyRun first(starter.launch);
    const bool shown = first.WaitUntil(ShowsText(starter.shown)).has_value();
    first.WaitForQuiet(QuietMs);
    references.push_back(shown ? std::optional(first.Terminal().Snapshot()) : std::nullopt);
  }
  std::vector<std::vector<double>> complete(starters.size()), firstByte(starters.size());
  for (int n = 0; n < runs; ++n) {
    for (size_t which = 0; which < starters.size(); ++which) {
      if (!references[which]) continue;
      PtyRun run(starters[which].launch);
      const auto done = run.WaitUntil(ShowsScreen(*references[which]));
      if (!done) {
        references[which].reset();
        continue;
      }
      complete[which].push_back(Milliseconds(*done - run.StartedAt()));
      firstByte[which].push_back(Milliseconds(*run.FirstByte() - run.StartedAt()));
    }
  }
  std::vector<StartTimes> times;
  for (size_t which = 0; which < starters.size(); ++which) {
    if (references[which]) {
      times.push_back({Median(complete[which]), Median(firstByte[which]), true});
    } else {
      times.emplace_back();
    }
  }
  return times;
}

void MeasureStartUp(const Paths& paths, const std::string& folder, Table& table, Figures& figures) {
  constexpr int Runs = 30;
  table.Section("Start-up to the complete first screen (median of 30 starts in a pseudo-terminal)",
                {"program", "complete ms", "first byte ms", "x trivial", "x dialog"});
  std::vector<std::string> dialogMenu = {"dialog", "--menu", "Choose a function", "20", "60", "9"};
  for (const char* function : {"Add New Data", "Load or Edit Data", "Perform Weekly Update", "View Stock Data",
                               "Print Stock Data", "View or Print Graphs", "Utilities", "Save Data", "Quit"}) {
    dialogMenu.push_back(std::to_string(dialogMenu.size() / 2 - 2));
    dialogMenu.push_back(function);
  }
  const auto times = MeasureStarts({{ProgramLaunch(paths, folder), "Press any key to continue"},
                                    {{{paths.trivial}, paths.work, {}}, "Press any key to end"},
                                    {{dialogMenu, paths.work, {}}, "Cancel"}},
                                   Runs);
  const StartTimes& program = times[0];
  const StartTimes& trivial = times[1];
  const StartTimes& dialog = times[2];
  const auto ratio = [](const StartTimes& a, const StartTimes& b) {
    return a.ok && b.ok && b.complete > 0 ? Fixed(a.complete / b.complete, 2) : std::string("-");
  };
  const auto row = [&](const char* name, const StartTimes& start) {
    table.Row({name, start.ok ? Fixed(start.complete, 2) : "failed", start.ok ? Fixed(start.firstByte, 2) : "-",
               ratio(start, trivial), ratio(start, dialog)});
  };
  if (program.ok && trivial.ok && trivial.complete > 0) figures.startVsTrivial = program.complete / trivial.complete;
  if (program.ok && dialog.ok && dialog.complete > 0) figures.startVsDialog = program.complete / dialog.complete;
  row("quotary (title screen)", program);
  row("trivial C++ program", trivial);
  row("dialog --menu", dialog);
}

// The echo of a typed character at the main menu, and Enter there to the complete box.
void MeasureKeystrokes(const Paths& paths, const std::string& folder, Table& table) {
  constexpr int Rounds = 50;
  PtyRun run(ProgramLaunch(paths, folder));
  table.Section("Keystroke to updated screen (median of 50, main menu)", {"keystroke", "median ms", "max ms"});
  run.WaitUntil(ShowsText("Press any key to continue"));
  run.WaitForQuiet(QuietMs);
  run.Send("x");
  run.WaitUntil(ShowsText("Enter function number:"));
  run.WaitForQuiet(QuietMs);
  const EmulatedScreen menu = run.Terminal().Snapshot();
  run.Send("2");
  run.WaitForQuiet(QuietMs);
  const EmulatedScreen echoed = run.Terminal().Snapshot();
  run.Send("\r");
  run.WaitUntil(ShowsText("Enter Choice:"));
  run.WaitForQuiet(QuietMs);
  const EmulatedScreen box = run.Terminal().Snapshot();
  run.Send("\r");
  if (!run.WaitUntil(ShowsScreen(menu))) {
    table.Row({"the menu did not come back from the box", "-", "-"});
    return;
  }
  std::vector<double> echo, enter;
  for (int round = 0; round < Rounds; ++round) {
    run.WaitForQuiet(20);
    const auto typed = Clock::now();
    run.Send("2");
    const auto echoDone = run.WaitUntil(ShowsScreen(echoed));
    run.WaitForQuiet(20);
    const auto entered = Clock::now();
    run.Send("\r");
    const auto boxDone = run.WaitUntil(ShowsScreen(box));
    if (!echoDone || !boxDone) break;
    echo.push_back(Milliseconds(*echoDone - typed));
    enter.push_back(Milliseconds(*boxDone - entered));
    run.WaitForQuiet(20);
    run.Send("\r");
    if (!run.WaitUntil(ShowsScreen(menu))) break;
  }
  const auto row = [&](const char* name, const std::vector<double>& values) {
    table.Row({name, values.empty() ? "failed" : Fixed(Median(values), 3),
               values.empty() ? "-" : Fixed(*std::max_element(values.begin(), values.end()), 3)});
  };
  row("typed character echoed", echo);
  row("Enter to the complete sub-menu box", enter);
}

// Runs each Google Benchmark program and takes its figures from the JSON it prints.
void MeasureComputation(const Paths& paths, Table& table, Figures& figures) {
  table.Section("Computation (Google Benchmark, each program of bench/)",
                {"benchmark", "microseconds", "iterations", "program"});
  std::vector<std::string> programs;
  if (DIR* directory = ::opendir(paths.benchDirectory.c_str())) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::string name = entry->d_name;
      if (name.size() > 6 && name.ends_with("_bench")) programs.push_back(paths.benchDirectory + "/" + name);
    }
    ::closedir(directory);
  }
  std::sort(programs.begin(), programs.end());
  for (const auto& program : programs) {
    const std::string command = "'" + program + "' --benchmark_format=json 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) continue;
    std::string json;
    char buffer[4096];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) json.append(buffer, got);
    ::pclose(pipe);
    // Each result is an object with "name", "iterations", "real_time" and "time_unit" fields.
    const auto field = [&](size_t from, const std::string& key) {
      const size_t at = json.find("\"" + key + "\":", from);
      if (at == std::string::npos) return std::string();
      size_t start = json.find_first_not_of(" \"", at + key.size() + 3);
      const size_t end = json.find_first_of(",\"\n}", start);
      return json.substr(start, end - start);
    };
    for (size_t at = json.find("\"benchmarks\""); at != std::string::npos;) {
      at = json.find("\"name\":", at + 1);
      if (at == std::string::npos) break;
      const std::string real = field(at, "real_time"), unit = field(at, "time_unit");
      const double scale = unit == "ns" ? 1e-3 : unit == "ms" ? 1e3 : unit == "s" ? 1e6 : 1;
      const double micros = std::strtod(real.c_str(), nullptr) * scale;
      if (!real.empty()) figures.micros[field(at, "name")] = micros;
      table.Row({field(at, "name"), real.empty() ? "-" : Fixed(micros, 3), field(at, "iterations"),
                 program.substr(program.find_last_of('/') + 1)});
    }
  }
  if (programs.empty()) table.Row({"no *_bench program found in " + paths.benchDirectory, "-", "-", "-"});
}

}  // namespace
}  // namespace vhq::bench

int main(int argc, char** argv) {
  using namespace vhq::bench;
  if (argc != 8) {
    std::cerr << "usage: bench_table PROGRAM DEMO TRIVIAL PLAIN_NCURSES WRITE_COUNTER BENCH_DIR WORK_DIR\n";
    return 2;
  }
  ::mkdir(argv[7], 0700);
  // The programs start in other folders.
  const auto absolute = [](const char* path) {
    char* resolved = ::realpath(path, nullptr);
    std::string result = resolved ? resolved : path;
    std::free(resolved);
    return result;
  };
  const Paths paths{absolute(argv[1]), absolute(argv[2]), absolute(argv[3]), absolute(argv[4]),
                    absolute(argv[5]), absolute(argv[6]), absolute(argv[7])};
  TerminalStrings strings;
  if (!ReadTerminalStrings(Term, Columns, Rows, strings)) {
    std::cerr << "bench: no terminfo description of " << Term << "\n";
    return 1;
  }
  const std::string folder = PrepareDemo(paths);
  Table table;
  Figures figures;
  std::cerr << "bench: terminal bytes of the session\n";
  MeasureBytes(paths, folder, strings, table, figures);
  MeasurePlainNcursesBytes(paths, strings, table);
  std::cerr << "bench: start-up\n";
  MeasureStartUp(paths, folder, table, figures);
  std::cerr << "bench: keystrokes\n";
  MeasureKeystrokes(paths, folder, table);
  std::cerr << "bench: computation\n";
  MeasureComputation(paths, table, figures);
  std::cerr << "bench: memory\n";
  const long sessionKiB = SessionPeakKiB(paths, folder);
  const long plainKiB = PlainNcursesPeakKiB(paths);
  table.Section("Peak resident memory (ru_maxrss)", {"program", "MiB", "x plain ncurses"});
  table.Row({"quotary, the whole session above", Fixed(static_cast<double>(sessionKiB) / 1024, 2),
             Fixed(static_cast<double>(sessionKiB) / static_cast<double>(std::max(plainKiB, 1L)), 2)});
  table.Row({"plain ncurses menu program", Fixed(static_cast<double>(plainKiB) / 1024, 2), "1.00"});
  figures.sessionKiB = sessionKiB;
  figures.plainKiB = plainKiB;
  StateTargets(figures, table);
  table.Print(std::cout);
  return 0;
}
