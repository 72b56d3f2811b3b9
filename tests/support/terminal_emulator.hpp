#pragma once
// A model of an xterm-like terminal, fed the raw bytes a program writes: what each cell of the
// screen shows afterwards, where the cursor stands and whether it shows. Tests replay a
// renderer's output through it to check every cell; the benchmarks take the screens before and
// after a transition from it. Whatever it does not understand is counted in Unknown(), so a
// test can insist that nothing went unrecognised.
#include <string>
#include <string_view>
#include <vector>

namespace vhq::testing {

// Colours: -1 the terminal's default, else an entry of the 256-colour table (0-15 the basic
// and bright colours).
struct EmulatedPen {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const EmulatedPen&) const = default;
};

struct EmulatedCell {
  char32_t ch = U' ';
  EmulatedPen pen;
  bool operator==(const EmulatedCell&) const = default;
};

// True when the two cells look the same: reverse video folded into the colours, and a blank
// judged by its background alone.
bool LookAlike(const EmulatedCell& a, const EmulatedCell& b);

struct EmulatedScreen {
  int columns = 0;
  int rows = 0;
  std::vector<EmulatedCell> cells;  // row by row
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;
  bool alternate = false;
  EmulatedPen pen;  // the SGR state in effect

  const EmulatedCell& At(int row, int column) const { return cells[static_cast<size_t>(row * columns + column)]; }
  std::string RowText(int row) const;  // UTF-8, trailing blanks kept
};

class TerminalEmulator {
 public:
  explicit TerminalEmulator(int columns = 80, int rows = 25);

  void Feed(std::string_view bytes);

  const EmulatedCell& At(int row, int column) const { return screen_.At(row, column); }
  std::string RowText(int row) const { return screen_.RowText(row); }
  int CursorRow() const { return screen_.cursorRow; }
  int CursorColumn() const { return screen_.cursorColumn; }
  bool CursorVisible() const { return screen_.cursorVisible; }
  bool AlternateScreen() const { return screen_.alternate; }
  const EmulatedPen& Pen() const { return screen_.pen; }
  const EmulatedScreen& Snapshot() const { return screen_; }
  // True when `text` stands anywhere on the screen (rows searched one by one).
  bool Shows(std::string_view text) const;

  // How many sequences or controls were not understood, and the first few of them (escaped).
  int Unknown() const { return unknown_; }
  const std::vector<std::string>& UnknownSamples() const { return unknownSamples_; }

 private:
  enum class State { Ground, Escape, EscapeIntermediate, Csi, Osc, OscEscape, String, StringEscape };

  void Byte(unsigned char byte);
  void Control(unsigned char byte);
  void EscapeFinal(unsigned char byte);
  void CsiFinal(unsigned char byte);
  void Sgr(const std::string& parameters);
  void Mode(bool set);
  void Print(char32_t ch);
  void LineFeed();
  void ReverseIndex();
  void ScrollUp();
  void ScrollDown();
  void EraseCells(int row, int from, int to);
  void MoveTo(int row, int column);
  int Param(size_t index, int fallback) const;
  void Unrecognised(std::string_view what);

  EmulatedScreen screen_;
  std::vector<EmulatedCell> savedPrimary_;
  State state_ = State::Ground;
  std::string sequence_;  // the parameters and intermediates of the sequence being read
  std::vector<int> params_;
  bool pendingWrap_ = false;
  bool autowrap_ = true;
  bool lineDrawing_ = false;
  char32_t lastPrinted_ = 0;
  int top_ = 0;
  int bottom_ = 0;
  struct Saved {
    int row = 0;
    int column = 0;
    EmulatedPen pen;
  } saved_;
  // UTF-8 decoding
  char32_t codePoint_ = 0;
  int continuationBytes_ = 0;
  int unknown_ = 0;
  std::vector<std::string> unknownSamples_;
};

}  // namespace vhq::testing
