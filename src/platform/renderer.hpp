#pragma once
// Drawing the screen model on a terminal described by terminfo: each frame is the difference
// between what the terminal shows and what the model holds, sent as one string in the fewest
// bytes the description's cursor moves, colour forms, erase and repeat allow, row by row.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/screen_model.hpp"

namespace vhq {

// How a terminal of the type `term` draws, from its terminfo description. `colors` is what the
// renderer uses: 0, 8, 16 or 256. Throws std::runtime_error for a type without a description.
struct TerminalCaps {
  std::string term;
  int colors = 0;
  bool bce = false;   // erasing fills with the current background
  bool am = true;     // writing the last column moves to the next row...
  bool xenl = false;  // ...only when the next character comes
  bool sync = false;  // the terminal takes synchronized output
  int lines = ScreenModel::Rows;
  int columns = ScreenModel::Cols;
  // Capabilities, padding removed; empty where the description has none.
  std::string cup, home, hpa, vpa, cuf, cuf1, cub, cub1, cud, cud1, cuu, cuu1, cr, nel, el, ech, ed, rep, clear;
  std::string sgr0, bold, blink, rev, setaf, setab, civis, cnorm, smcup, rmcup, smkx, rmkx, tsl, fsl;
  // Key capabilities, by terminfo name (kcuu1, kf1, ...).
  std::map<std::string, std::string> keys;
};
TerminalCaps TerminalCapsFor(const std::string& term);

// The colours the terminal is asked for: its own description's number, or at most 16 when
// the setting below says so (the terminal's own palette instead of the fixed 256-colour one).
inline constexpr const char* ColorsVariable = "QUOTARY_COLORS";
int ColorsToUse(int described, const char* setting);

// The entry of the standard xterm 256-colour table (its fixed part, 16 to 255) nearest to the
// colour 0xRRGGBB, by squared distance in RGB; the lower index on a tie.
int NearestXterm256(std::uint32_t rgb);
// The RGB value of an entry 16-255 of that table.
std::uint32_t Xterm256Rgb(int index);
// The classic PC palette colour 0-15 as 0xRRGGBB.
std::uint32_t PcPaletteRgb(int pcColor);

// One cell as the terminal is asked to show it: any character, not only those of code page 437;
// the colours as in Cell.
struct FrameCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 7;  // 0-15, 16-31 blinking
  std::uint8_t bg = 0;  // 0-7
  bool operator==(const FrameCell&) const = default;
};

// Everything one frame shows: the screen model's text, or a picture made of characters.
struct FrameImage {
  std::array<FrameCell, ScreenModel::Rows * ScreenModel::Cols> cells{};
  bool cursorVisible = false;
  int cursorRow = 1;  // rows and columns count from 1
  int cursorCol = 1;
  const FrameCell& At(int row, int col) const {
    return cells[static_cast<size_t>((row - 1) * ScreenModel::Cols + col - 1)];
  }
  FrameCell& At(int row, int col) { return cells[static_cast<size_t>((row - 1) * ScreenModel::Cols + col - 1)]; }
};

// A capability with its parameters filled in, padding removed.
std::string ExpandCapability(const std::string& capability, int p1 = 0, int p2 = 0);

// What the terminal shows, and the bytes that turn it into the model.
class FrameWriter {
 public:
  explicit FrameWriter(TerminalCaps caps);

  // The bytes of one frame: only what differs from the last frame, or the whole screen after
  // Forget; the cursor shown or hidden as the model says. Wrapped in synchronized output where
  // the terminal takes it.
  std::string Frame(const ScreenModel& model);
  std::string Frame(const FrameImage& image);
  // The terminal's contents are no longer known (another program drew, the size changed).
  void Forget() { known_ = false; }
  void SetSync(bool sync) { caps_.sync = sync; }
  void SetSize(int lines, int columns);
  // The cursor's visibility is no longer known.
  void ForgetCursor() { cursorShown_.reset(); }
  const TerminalCaps& Caps() const { return caps_; }

 private:
  // One cell's look as the terminal is asked for it.
  struct Pen {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };
  struct Cursor {
    int row = -1;  // -1: unknown
    int col = -1;  // -1: unknown (after the last column)
  };

  Pen MakePen(int fg, int bg) const;
  const Pen& PenFor(const FrameCell& cell) const;
  // The UTF-8 bytes that show the cell's character.
  static std::string Glyph(const FrameCell& cell);
  bool IsBlank(const FrameCell& cell) const;
  // What the terminal shows of a cell, the same for cells that look alike.
  FrameCell Appearance(const FrameCell& cell) const;
  const std::string& PenChange(const Pen& from, const Pen& to);
  std::string MakePenChange(const Pen& from, const Pen& to) const;
  std::string Move(Cursor from, int row, int col);
  void KeepSteps(std::optional<std::string>& best, std::map<int, std::string>& cache, const std::string& many,
                 const std::string& one, int count);
  std::string Horizontal(int from, int to);
  std::string Vertical(int from, int to);
  const std::string& Cached(std::map<int, std::string>& cache, const std::string& capability, int p1, int p2 = 0);
  std::string RepeatTail(int count);
  bool ErasesIn(const Pen& pen) const;
  // The cells a frame asks for, a row at a time, so the model need not be copied whole.
  class FrameRows;
  std::string Draw(const FrameRows& rows, bool cursorVisible, int cursorRow, int cursorCol);
  // `shown` and `drawn`: the row's cells of what the terminal shows and where they came from.
  void RenderRow(int row, const FrameRows& rows, std::string& out, FrameCell* shown, FrameCell* drawn);
  // The rows from which erasing the rest of the screen in black may be the shorter way.
  std::vector<int> EraseStarts(const FrameRows& rows) const;
  void RenderRows(const FrameRows& rows, std::string& out);
  std::string FullFrameStart();

  TerminalCaps caps_;
  // The CSI parameters of the description's attribute forms, where they are plain CSI ... m.
  struct Params {
    bool combined = false;  // every form below is CSI params m, so one sequence holds them all
    std::string reset, bold, blink, reverse;
  } params_;
  std::array<Pen, 32 * 8> pensByColor_{};
  std::array<FrameCell, ScreenModel::Rows * ScreenModel::Cols> shown_{};  // what the terminal shows
  std::array<FrameCell, ScreenModel::Rows * ScreenModel::Cols> drawn_{};  // the model's cells shown_ came from
  bool known_ = false;
  Cursor cursor_;
  Pen pen_;
  std::optional<bool> cursorShown_;
  std::unordered_map<std::uint64_t, std::string> penChanges_;
  std::map<int, std::string> cupCache_, hpaCache_, vpaCache_, cufCache_, cubCache_, cudCache_, cuuCache_, repCache_,
      echCache_;
  bool repAfterGlyph_ = false;  // rep is the character followed by a repeat of it
};

}  // namespace vhq
