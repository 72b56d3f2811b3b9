#include "platform/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.hpp"
#include "platform/failure.hpp"

namespace vhq {

// ---------------------------------------------------------------------------------------------
// Colours, glyphs, keys and texts: decided without a terminal.

int AnsiColor(int pcColor) {
  // The PC palette orders blue before red; ANSI orders red first.
  static constexpr int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pcColor &= 15;
  return kBase[pcColor & 7] + (pcColor >= 8 ? 8 : 0);
}

int Xterm256Color(int pcColor) {
  static const std::array<int, 16> kNearest = [] {
    std::array<int, 16> nearest{};
    for (int color = 0; color < 16; ++color) nearest[color] = NearestXterm256(PcPaletteRgb(color));
    return nearest;
  }();
  return kNearest[pcColor & 15];
}

CellStyle StyleForColors(int fg, int bg, int colors) {
  CellStyle style;
  const int base = fg & 15;
  bg &= 7;
  style.blink = (fg & 16) != 0;
  // Text in its own background colour cannot be seen on the PC either.
  style.hidden = base == bg;
  if (colors >= 256) {
    // The terminal's own sixteen colours differ from terminal to terminal (brown often shows
    // as yellow); the fixed part of the 256-colour table holds the PC's own.
    style.fg = Xterm256Color(base);
    style.bg = Xterm256Color(bg);
  } else if (colors >= 16) {
    style.fg = AnsiColor(base);
    style.bg = AnsiColor(bg);
  } else if (colors >= 8) {
    // Eight-colour terminals show the bright half of the palette as bold base colours.
    style.fg = AnsiColor(base & 7);
    style.bg = AnsiColor(bg);
    style.bold = base >= 8;
  } else {
    // Without colours, bright text is bold and anything on a coloured background is reversed,
    // so boxes and highlights stay apart from the plain screen.
    style.bold = base >= 8;
    style.reverse = bg != 0;
  }
  return style;
}

char32_t DisplayGlyph(std::uint8_t byte) {
  const char32_t glyph = Cp437ToUnicode(byte);
  // The glyph table already gives pictures for the control codes; this guard keeps a raw
  // control byte from ever reaching the terminal whatever the table holds.
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) return U' ';
  return glyph;
}

Key KeyFromChar(char32_t typed) {
  switch (typed) {
    case U'\r':
    case U'\n':
      return Key::Of(Key::Kind::Enter);
    case 0x7F:
    case 0x08:
      return Key::Of(Key::Kind::Backspace);
    case U'\t':
      return Key::Of(Key::Kind::Tab);
    case 0x1B:
      return Key::Of(Key::Kind::Escape);
    default:
      break;
  }
  // Other control keys, Ctrl-C among them, are keys but never typed text.
  if (typed < 0x20 || (typed >= 0x7F && typed < 0xA0)) return Key::Of(Key::Kind::Other);
  if (std::optional<std::uint8_t> byte = UnicodeToCp437(typed)) return Key::Char(*byte);
  return Key::Of(Key::Kind::Other);
}

std::vector<std::string> EnlargeRequest(int width, int height) {
  // The sizes stay whole when the request is broken into lines.
  const std::string words[] = {
      "Please",   "enlarge", "this",
      "terminal", "to",      "at",
      "least",    "80 x 25", "(now " + std::to_string(width) + " x " + std::to_string(height) + ")."};
  const size_t room = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // A word wider than the terminal is cut across lines.
    while (line.size() > room) {
      lines.push_back(line.substr(0, room));
      line.erase(0, room);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// The ANSI colour sequence for a style, starting from the terminal's plain state.
std::string SelectGraphicRendition(const CellStyle& style) {
  std::string codes = "0";
  if (style.bold) codes += ";1";
  if (style.blink) codes += ";5";
  if (style.reverse) codes += ";7";
  const auto color = [&](int number, int base, int bright, const char* indexed) {
    if (number < 0) return;
    if (number < 8) {
      codes += ";" + std::to_string(base + number);
    } else if (number < 16) {
      codes += ";" + std::to_string(bright + number - 8);
    } else {
      codes += indexed + std::to_string(number);
    }
  };
  color(style.fg, 30, 90, ";38;5;");
  color(style.bg, 40, 100, ";48;5;");
  return "\033[" + codes + "m";
}

}  // namespace

std::string NormalScreenText(const ScreenModel& model, std::optional<int> colors) {
  std::string rows;
  std::string pending;
  for (int row = 1; row <= ScreenModel::Rows; ++row) {
    std::string line;
    std::string current;
    size_t visibleEnd = 0;
    for (int col = 1; col <= ScreenModel::Cols; ++col) {
      const Cell& cell = model.At(row, col);
      const CellStyle style = StyleForColors(cell.fg, cell.bg, colors.value_or(0));
      char32_t glyph = DisplayGlyph(cell.ch);
      if (glyph == U'\x00A0' || style.hidden) glyph = U' ';
      if (colors) {
        const std::string rendition = SelectGraphicRendition(style);
        if (rendition != current) line += rendition;
        current = rendition;
      }
      AppendUtf8(line, glyph);
      // A coloured background counts as something to see when colours are kept.
      if (glyph != U' ' || (colors && (cell.bg & 7) != 0)) visibleEnd = line.size();
    }
    line.resize(visibleEnd);
    if (colors && visibleEnd > 0) line += "\033[0m";
    pending += line + "\r\n";
    // Rows are kept back until a later row shows something, so blank rows at the end vanish.
    if (visibleEnd > 0) {
      rows += pending;
      pending.clear();
    }
  }
  return "\033[H\033[2J" + rows;
}

TitleCodes TitleCodesFor(std::string_view term, const char* tsl, const char* fsl) {
  // Terminals of the xterm family take a title, and keep the one they had on a stack of their own.
  static constexpr std::string_view XtermFamily[] = {"xterm", "rxvt",    "screen", "tmux",    "alacritty", "kitty",
                                                     "foot",  "wezterm", "vte",    "konsole", "putty",     "st-"};
  bool family = term == "st";
  for (std::string_view prefix : XtermFamily) family = family || term.starts_with(prefix);
  auto given = [](const char* capability) { return capability != nullptr && *capability != '\0'; };
  TitleCodes codes;
  if (given(tsl) && given(fsl)) {
    codes.start = tsl;
    codes.end = fsl;
  } else if (family) {
    codes.start = "\033]2;";
    codes.end = "\007";
  } else {
    return codes;
  }
  if (family) {
    codes.save = "\033[22;0t";
    codes.restore = "\033[23;0t";
  }
  return codes;
}

// ---------------------------------------------------------------------------------------------
// Putting the terminal back when the program is ended from outside or crashes. Only
// async-signal-safe calls: a prepared reset string, the saved tty modes, and the default action.

namespace {

volatile sig_atomic_t terminalTaken = 0;
struct termios shellModes {};
bool haveShellModes = false;
char resetSequence[512];
size_t resetLength = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Only interrupts the wait for a key: the size is asked again before each frame.
void NoteSizeChange(int) {}

void WriteReset() {
  size_t written = 0;
  while (written < resetLength) {
    ssize_t n = ::write(STDOUT_FILENO, resetSequence + written, resetLength - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
}

// A stop from outside (kill -TSTP; Ctrl-Z itself arrives as a key): the shell gets its
// terminal back before the program stops, and the program takes it again once continued.
volatile sig_atomic_t stoppedFromOutside = 0;
void StopAndComeBack(int) {
  const int savedErrno = errno;
  if (terminalTaken) {
    terminalTaken = 0;
    WriteReset();
    if (haveShellModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    stoppedFromOutside = 1;
  }
  // Stopped by the default action, which the system skips where no shell could continue us.
  struct sigaction standard {};
  struct sigaction mine {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGTSTP, &standard, &mine);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &mine, nullptr);
  errno = savedErrno;
}

void RestoreAndEnd(int signalNumber) {
  const int savedErrno = errno;
  if (terminalTaken) {
    terminalTaken = 0;
    WriteReset();
    if (haveShellModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
  }
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default action follows now.
  ::raise(signalNumber);
}

void InstallHandlers() {
  for (int signalNumber : kEndingSignals) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    // A signal that whoever started us chose to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signalNumber, &action, nullptr);
  }
  // Without SA_RESTART, so that a resize ends the wait for a key and the screen is drawn anew.
  struct sigaction resize {};
  resize.sa_handler = NoteSizeChange;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, nullptr);
  struct sigaction stop {};
  ::sigaction(SIGTSTP, nullptr, &stop);
  if (stop.sa_handler == SIG_DFL) {
    stop.sa_handler = StopAndComeBack;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;
    ::sigaction(SIGTSTP, &stop, nullptr);
  }
}

// What leaving sends, prepared while it is safe to build it.
void PrepareResetSequence(std::string_view bytes) {
  resetLength = std::min(bytes.size(), sizeof resetSequence);
  std::memcpy(resetSequence, bytes.data(), resetLength);
}

void UseUnicodeLocale() {
  std::setlocale(LC_ALL, "");
  // The screen is drawn in Unicode glyphs; a terminal left in a plain C locale still gets them.
  if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // Numbers are read and written with a decimal point whatever the user's language.
  std::setlocale(LC_NUMERIC, "C");
}

void WriteAll(const std::string& text) {
  std::fflush(stdout);
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
}

// Raw mode: Ctrl-C arrives as a key instead of ending the program, so a week typed in but not
// yet saved cannot be thrown away by accident. It ends a wait for any key like every other key
// and is ignored in typed answers; the program ends only through its own menus. A line feed
// only moves down, so that it can serve as a cursor move.
void UseRawModes() {
  if (!haveShellModes) return;
  struct termios raw = shellModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

std::pair<int, int> TerminalSize() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {ScreenModel::Rows, ScreenModel::Cols};
}

TerminalCaps CapsOfThisTerminal() {
  const char* type = std::getenv("TERM");
  TerminalCaps caps = TerminalCapsFor(type ? type : "");
  caps.colors = ColorsToUse(caps.colors, std::getenv(ColorsVariable));
  const auto [lines, columns] = TerminalSize();
  caps.lines = lines;
  caps.columns = columns;
  return caps;
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// A lone Esc clears a typed answer; it should not wait long to tell itself from an arrow key.
constexpr int kEscapeDelayMs = 25;

// The question whether the terminal takes synchronized output; the answer comes with the keys.
constexpr std::string_view kAskForSync = "\033[?2026$p";

}  // namespace

// ---------------------------------------------------------------------------------------------
// The terminal.

Terminal::Terminal(const ScreenModel& model)
    : model_(model),
      writer_([] {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
          throw std::runtime_error("The Varn Holbek Quotary must be started from a terminal.");
        }
        return CapsOfThisTerminal();
      }()),
      decoder_(writer_.Caps().keys) {
  UseUnicodeLocale();
  const TerminalCaps& caps = writer_.Caps();
  colors_ = caps.colors;
  lines_ = caps.lines;
  columns_ = caps.columns;
  haveShellModes = ::tcgetattr(STDIN_FILENO, &shellModes) == 0;
  InstallHandlers();
  titleCodes_ = TitleCodesFor(caps.term, OrNull(caps.tsl), OrNull(caps.fsl));
  enterBytes_ = caps.smcup + caps.smkx;
  leaveBytes_ = caps.sgr0 + caps.rmkx + caps.cnorm;
  // Without an alternate screen the shell's prompt comes back on the last row.
  if (caps.rmcup.empty()) leaveBytes_ += ExpandCapability(caps.cup, caps.lines - 1, 0) + "\r\n";
  leaveBytes_ += caps.rmcup;
  PrepareResetSequence(leaveBytes_ + titleCodes_.restore);
  Enter();
  if (!caps.sync) outgoing_ += kAskForSync;
}

Terminal::~Terminal() {
  if (active_) Leave();
  RestoreTitle();
  Send();
  if (!finished_) ::signal(SIGWINCH, SIG_DFL);
}

void Terminal::Send() {
  if (outgoing_.empty()) return;
  WriteAll(outgoing_);
  outgoing_.clear();
}

void Terminal::Enter() {
  UseRawModes();
  outgoing_ += enterBytes_;
  active_ = true;
  terminalTaken = 1;
  SaveTitle();
  writer_.Forget();
  writer_.ForgetCursor();
}

void Terminal::Leave() {
  outgoing_ += leaveBytes_;
  active_ = false;
  terminalTaken = 0;
  RestoreTitle();
  Send();
  if (haveShellModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
}

void Terminal::RenderEnlargeRequest(int width, int height) {
  if (enlargeShown_ == std::pair(width, height)) return;
  enlargeShown_ = std::pair(width, height);
  const TerminalCaps& caps = writer_.Caps();
  outgoing_ += caps.sgr0 + caps.clear + caps.civis;
  const std::vector<std::string> lines = EnlargeRequest(width, height);
  const int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < height; ++i) {
    const int length = static_cast<int>(lines[i].size());
    outgoing_ += ExpandCapability(caps.cup, top + static_cast<int>(i), std::max(0, (width - length) / 2));
    outgoing_ += lines[i];
  }
  writer_.Forget();
  writer_.ForgetCursor();
}

void Terminal::RenderPicture() {
  if (pictureDrawn_) return;
  outgoing_ += picture_->DrawBytes(writer_);
  Send();
  pictureDrawn_ = true;
  screenForeign_ = !picture_->DrawnByWriter();
}

void Terminal::ShowInstead(TerminalPicture* picture) {
  if (picture_ != nullptr && screenForeign_ && active_) WriteAll(picture_->EraseBytes());
  picture_ = picture;
  pictureDrawn_ = false;
}

void Terminal::FollowTerminalSize() {
  const auto [lines, columns] = TerminalSize();
  if (lines == lines_ && columns == columns_) return;
  lines_ = lines;
  columns_ = columns;
  writer_.SetSize(lines, columns);
  enlargeShown_.reset();
  pictureDrawn_ = false;
}

void Terminal::Render() {
  if (!active_) return;
  FollowTerminalSize();
  const bool tooSmall = lines_ < ScreenModel::Rows || columns_ < ScreenModel::Cols;
  if (picture_ != nullptr && !tooSmall) {
    RenderPicture();
    return;
  }
  pictureDrawn_ = false;
  if (screenForeign_) {
    // The picture's bytes are not known to the renderer: everything is drawn afresh, the
    // cursor's visibility included, which the picture hid.
    screenForeign_ = false;
    writer_.Forget();
    writer_.ForgetCursor();
  }
  if (tooSmall) {
    RenderEnlargeRequest(columns_, lines_);
  } else {
    enlargeShown_.reset();
    outgoing_ += writer_.Frame(model_);
  }
  ShowTitle();
  Send();
}

void Terminal::ShowTitle() {
  if (titleCodes_.start.empty() || model_.Title().empty() || shownTitle_ == model_.Title()) return;
  shownTitle_ = model_.Title();
  // The title is shown as glyphs like any other text, so no byte of it can end the sequence.
  outgoing_ += titleCodes_.start + Cp437ToUtf8(model_.Title()) + titleCodes_.end;
}

void Terminal::SaveTitle() {
  shownTitle_.reset();
  if (titleSaved_ || titleCodes_.save.empty()) return;
  outgoing_ += titleCodes_.save;
  titleSaved_ = true;
}

void Terminal::RestoreTitle() {
  shownTitle_.reset();
  if (!titleSaved_) return;
  outgoing_ += titleCodes_.restore;
  titleSaved_ = false;
}

std::optional<Key> Terminal::NextKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  bool waitedEnough = false;
  for (;;) {
    // Keys already read from the terminal come before waiting on it.
    if (std::optional<DecodedKey> decoded = decoder_.Take(waitedEnough)) {
      waitedEnough = false;
      // The terminal is raw, so Ctrl-Z arrives as a key rather than stopping the program.
      if (decoded->suspend) {
        SuspendToShell();
        continue;
      }
      // Keys typed at the enlarge request are not answers to a screen the user cannot see.
      FollowTerminalSize();
      if (lines_ < ScreenModel::Rows || columns_ < ScreenModel::Cols) continue;
      return decoded->key;
    }
    waitedEnough = false;
    if (stoppedFromOutside) {
      stoppedFromOutside = 0;
      // The reset sent on the way out put the window's title back.
      titleSaved_ = false;
      Enter();
    }
    if (decoder_.SyncReported()) writer_.SetSync(true);
    Render();
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && !decoder_.Incomplete()) return std::nullopt;
      waitMs = static_cast<int>(std::max<long long>(left, 0));
    }
    // The start of a key sequence waits a moment for the rest, then counts as Esc alone.
    const bool incomplete = decoder_.Incomplete();
    if (incomplete) waitMs = kEscapeDelayMs;
    struct pollfd input {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = ::poll(&input, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a resize, among others
      throw ProgramEnd();
    }
    if (ready == 0) {
      waitedEnough = incomplete;
      continue;  // the deadline check above ends the wait
    }
    if ((input.revents & POLLIN) == 0) throw ProgramEnd();
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A terminal that reports readable and delivers nothing is a closed one.
    if (got <= 0) throw ProgramEnd();
    decoder_.Add(std::string_view(buffer, static_cast<size_t>(got)));
  }
}

Key Terminal::ReadKey() {
  if (waiting_) {
    Key key = *waiting_;
    waiting_.reset();
    return key;
  }
  for (;;) {
    if (std::optional<Key> key = NextKey(-1)) return *key;
  }
}

bool Terminal::KeyWaiting() {
  if (!waiting_) waiting_ = NextKey(0);
  return waiting_.has_value();
}

void Terminal::Pause(double seconds) {
  if (waiting_) return;
  const double ms = std::clamp(seconds, 0.0, 86400.0) * 1000.0;
  waiting_ = NextKey(static_cast<int>(ms));
}

void Terminal::Suspend() {
  if (!active_) return;
  Render();
  Leave();
}

void Terminal::Resume() {
  if (active_ || finished_) return;
  Enter();
  FollowTerminalSize();
  Render();
}

void Terminal::SuspendToShell() {
  Suspend();
  // Stopped with the default action, as the shell's job control expects. Where no shell could
  // ever continue the program (its process group is orphaned), the system does not stop it at
  // all, and the screen simply comes back.
  struct sigaction stop {};
  struct sigaction previous {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &previous);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &previous, nullptr);
  Resume();
}

void Terminal::HandOver() {
  Suspend();
  // The banner keeps its colours above the interpreter's prompt.
  WriteAll(NormalScreenText(model_, colors_));
}

void Terminal::Finish() {
  if (finished_) return;
  if (active_) Leave();
  finished_ = true;
  RestoreTitle();
  Send();
  ::signal(SIGWINCH, SIG_DFL);
  WriteAll(NormalScreenText(model_));
}

}  // namespace vhq
