#define NCURSES_NOMACROS
#include "platform/terminal.hpp"

#include <curses.h>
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
#include <cwchar>
#include <stdexcept>

#include "platform/cp437.hpp"
#include "platform/failure.hpp"

namespace vhq {

// ---------------------------------------------------------------------------------------------
// Colours, glyphs, keys and texts: decided without a terminal.

int CursesColor(int pcColor) {
  // The PC palette orders blue before red; curses (ANSI) orders red first.
  static constexpr int kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  pcColor &= 15;
  return kBase[pcColor & 7] + (pcColor >= 8 ? 8 : 0);
}

CellStyle StyleForColors(int fg, int bg, int colors) {
  CellStyle style;
  const int base = fg & 15;
  bg &= 7;
  style.blink = (fg & 16) != 0;
  // Text in its own background colour cannot be seen on the PC either.
  style.hidden = base == bg;
  if (colors >= 16) {
    style.fg = CursesColor(base);
    style.bg = CursesColor(bg);
  } else if (colors >= 8) {
    // Eight-colour terminals show the bright half of the palette as bold base colours.
    style.fg = CursesColor(base & 7);
    style.bg = CursesColor(bg);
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

std::optional<Key> KeyFromCode(int keyCode) {
  switch (keyCode) {
    case KEY_RESIZE:
      return std::nullopt;
    case KEY_ENTER:
      return Key::Of(Key::Kind::Enter);
    case KEY_BACKSPACE:
      return Key::Of(Key::Kind::Backspace);
    case KEY_UP:
      return Key::Of(Key::Kind::Arrow, ArrowUp);
    case KEY_DOWN:
      return Key::Of(Key::Kind::Arrow, ArrowDown);
    case KEY_LEFT:
      return Key::Of(Key::Kind::Arrow, ArrowLeft);
    case KEY_RIGHT:
      return Key::Of(Key::Kind::Arrow, ArrowRight);
    default:
      break;
  }
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(12)) return Key::Of(Key::Kind::Function, keyCode - KEY_F0);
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
  if (style.fg >= 0) codes += ";" + std::to_string(style.fg < 8 ? 30 + style.fg : 90 + style.fg - 8);
  if (style.bg >= 0) codes += ";" + std::to_string(40 + style.bg);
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

// ---------------------------------------------------------------------------------------------
// Putting the terminal back when the program is ended from outside or crashes. Only
// async-signal-safe calls: a prepared reset string, the saved tty modes, and the default action.

namespace {

volatile sig_atomic_t cursesShown = 0;
struct termios shellModes {};
bool haveShellModes = false;
char resetSequence[512];
size_t resetLength = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void RestoreAndEnd(int signalNumber) {
  const int savedErrno = errno;
  if (cursesShown) {
    cursesShown = 0;
    size_t written = 0;
    while (written < resetLength) {
      ssize_t n = ::write(STDOUT_FILENO, resetSequence + written, resetLength - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    if (haveShellModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
  }
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default action follows now.
  ::raise(signalNumber);
}

void InstallEndingHandlers() {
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
}

void AppendCapability(const char* name) {
  char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const size_t length = std::strlen(value);
  if (resetLength + length >= sizeof resetSequence) return;
  std::memcpy(resetSequence + resetLength, value, length);
  resetLength += length;
}

// What endwin sends, prepared while it is safe to ask terminfo.
void PrepareResetSequence() {
  resetLength = 0;
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) AppendCapability(name);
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

bool TerminalTooSmall() { return ::getmaxy(stdscr) < ScreenModel::Rows || ::getmaxx(stdscr) < ScreenModel::Cols; }

// Consecutive polls that found input curses could not turn into anything: a terminal that
// reports readable without ever delivering is a closed one.
constexpr int kFruitlessReadsLimit = 100;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The terminal.

Terminal::Terminal(const ScreenModel& model) : model_(model) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("The Varn Holbek Quotary must be started from a terminal.");
  }
  UseUnicodeLocale();
  haveShellModes = ::tcgetattr(STDIN_FILENO, &shellModes) == 0;
  // Installed before curses starts, so that curses leaves these signals to us.
  InstallEndingHandlers();
  curses_ = ::newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("The terminal type \"") + (type ? type : "") + "\" is not known.");
  }
  PrepareResetSequence();
  active_ = true;
  cursesShown = 1;
  // Raw mode: Ctrl-C arrives as a key instead of ending the program, so a week typed in but not
  // yet saved cannot be thrown away by accident. It ends a wait for any key like every other key
  // and is ignored in typed answers; the program ends only through its own menus.
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, TRUE);
  ::nodelay(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  // Every refresh is drawn in full even with keys typed ahead, so a waiting key never leaves a
  // stale screen behind.
  ::typeahead(-1);
  // A lone Esc clears a typed answer; it should not wait long to tell itself from an arrow key.
  ::set_escdelay(25);
  if (::has_colors() && ::start_color() == OK && COLORS >= 8) {
    colors_ = COLORS;
    // Outside the 80 x 25 area the terminal is black, like the border of the PC screen.
    cchar_t blank;
    const wchar_t space[2] = {L' ', L'\0'};
    ::setcchar(&blank, space, A_NORMAL, PairFor(COLOR_WHITE, COLOR_BLACK), nullptr);
    ::wbkgrndset(stdscr, &blank);
  }
  ::curs_set(0);
}

Terminal::~Terminal() {
  if (active_) ::endwin();
  active_ = false;
  cursesShown = 0;
  if (curses_ != nullptr) ::delscreen(curses_);
  curses_ = nullptr;
}

short Terminal::PairFor(int fg, int bg) {
  const int key = fg * 256 + bg;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  // Pair 0 means the terminal's own default colours, which need not be black; it is only the
  // last resort when the terminal has no more pairs to give.
  if (nextPair_ >= COLOR_PAIRS || ::init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg)) != OK) {
    return 0;
  }
  pairs_[key] = nextPair_;
  return nextPair_++;
}

void Terminal::PutCell(int row, int col, const Cell& cell) {
  const CellStyle style = StyleForColors(cell.fg, cell.bg, colors_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  const wchar_t text[2] = {style.hidden ? L' ' : static_cast<wchar_t>(DisplayGlyph(cell.ch)), L'\0'};
  const short pair = colors_ > 0 ? PairFor(style.fg, style.bg) : 0;
  cchar_t shown;
  ::setcchar(&shown, text, attrs, pair, nullptr);
  // The last cell of an exactly 80 x 25 terminal reports an error for the cursor that cannot
  // move on; the cell itself is drawn.
  ::mvwadd_wch(stdscr, row - 1, col - 1, &shown);
}

void Terminal::RenderModel() {
  if (!shownValid_) ::werase(stdscr);
  for (int row = 1; row <= ScreenModel::Rows; ++row) {
    for (int col = 1; col <= ScreenModel::Cols; ++col) {
      const Cell& cell = model_.At(row, col);
      Cell& shown = shown_[row - 1][col - 1];
      if (shownValid_ && shown == cell) continue;
      PutCell(row, col, cell);
      shown = cell;
    }
  }
  shownValid_ = true;
  if (model_.CursorVisible()) {
    ::curs_set(1);
    ::wmove(stdscr, std::min(model_.CursorRow(), ScreenModel::Rows) - 1,
            std::min(model_.CursorCol(), ScreenModel::Cols) - 1);
  } else {
    ::curs_set(0);
  }
  ::wrefresh(stdscr);
}

void Terminal::RenderEnlargeRequest(int width, int height) {
  ::werase(stdscr);
  const std::vector<std::string> lines = EnlargeRequest(width, height);
  const int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < height; ++i) {
    const int length = static_cast<int>(lines[i].size());
    ::mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (width - length) / 2), lines[i].c_str(), length);
  }
  ::curs_set(0);
  ::wrefresh(stdscr);
  shownValid_ = false;
}

void Terminal::RenderPicture() {
  if (pictureDrawn_) return;
  WriteAll(picture_->DrawBytes());
  pictureDrawn_ = true;
  screenForeign_ = true;
}

void Terminal::ShowInstead(TerminalPicture* picture) {
  if (picture_ != nullptr && screenForeign_ && active_) WriteAll(picture_->EraseBytes());
  picture_ = picture;
  pictureDrawn_ = false;
}

void Terminal::Render() {
  if (!active_) return;
  const bool tooSmall = TerminalTooSmall();
  if (picture_ != nullptr && !tooSmall) {
    RenderPicture();
    return;
  }
  pictureDrawn_ = false;
  if (screenForeign_) {
    // Curses knows nothing of the picture's bytes: everything is drawn afresh, the cursor
    // included, which the picture hid.
    screenForeign_ = false;
    shownValid_ = false;
    ::clearok(curscr, TRUE);
    ::curs_set(0);
  }
  if (tooSmall) {
    RenderEnlargeRequest(::getmaxx(stdscr), ::getmaxy(stdscr));
    return;
  }
  RenderModel();
}

void Terminal::FollowTerminalSize() {
  // The terminal may have changed size while it was handed over; curses only hears of it here.
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != ::getmaxy(stdscr) || size.ws_col != ::getmaxx(stdscr))) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  ::clearok(curscr, TRUE);
  shownValid_ = false;
  pictureDrawn_ = false;
}

std::optional<Key> Terminal::NextKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  int fruitlessReads = 0;
  for (;;) {
    // Keys curses has already taken from the terminal come before waiting on it.
    wint_t typed = 0;
    const int status = ::wget_wch(stdscr, &typed);
    if (status == KEY_CODE_YES && typed == KEY_RESIZE) {
      FollowTerminalSize();
      continue;
    }
    if (status != ERR) {
      fruitlessReads = 0;
      // Keys typed at the enlarge request are not answers to a screen the user cannot see.
      if (TerminalTooSmall()) continue;
      if (status == KEY_CODE_YES) return KeyFromCode(static_cast<int>(typed));
      return KeyFromChar(static_cast<char32_t>(typed));
    }
    Render();
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      waitMs = static_cast<int>(left);
    }
    struct pollfd input {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = ::poll(&input, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a resize, among others
      throw ProgramEnd();
    }
    if (ready == 0) continue;  // the deadline check above ends the wait
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw ProgramEnd();
    if (++fruitlessReads > kFruitlessReadsLimit) throw ProgramEnd();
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
  ::def_prog_mode();
  ::endwin();
  active_ = false;
  cursesShown = 0;
}

void Terminal::Resume() {
  if (active_ || curses_ == nullptr) return;
  ::reset_prog_mode();
  active_ = true;
  cursesShown = 1;
  FollowTerminalSize();
  Render();
}

void Terminal::HandOver() {
  Suspend();
  // The banner keeps its colours above the interpreter's prompt.
  WriteAll(NormalScreenText(model_, colors_));
}

void Terminal::Finish() {
  if (curses_ == nullptr) return;
  if (active_) ::endwin();
  active_ = false;
  cursesShown = 0;
  ::delscreen(curses_);
  curses_ = nullptr;
  WriteAll(NormalScreenText(model_));
}

}  // namespace vhq
