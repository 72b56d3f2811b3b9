#pragma once
// The 80 x 25 character screen as a value (the cursor shows only while an answer is typed). The program writes only
// here; the terminal backend renders it when the program waits for the keyboard, and tests compare it cell for cell.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vhq {

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;    // 0-15, 16-31 blinking
  std::uint8_t bg = 0;    // 0-7
  bool operator==(const Cell&) const = default;
};

class ScreenModel {
 public:
  static constexpr int Rows = 25;
  static constexpr int Cols = 80;

  ScreenModel();

  // Rows and columns count from 1.
  void Locate(int row, int col);
  void SetColor(int fg, int bg);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Text at the cursor in the current colours; the cursor stays after the text. A character
  // written in column 80 leaves the cursor due at column 1 of the next row.
  void Write(std::string_view cp437);
  // Text, then a line end. A text that filled the row to column 80 already moved the cursor to
  // the next row, so the line end adds no blank row.
  void WriteLine(std::string_view cp437 = {});
  // Blanks up to column `col`; to column `col` of the next row when the cursor has passed it.
  void TabTo(int col);
  // Every cell blank in the current background; cursor at row 1, column 1.
  void Clear();
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  // The title of the terminal's window (code page 437), shown where the terminal has one.
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Title() const { return title_; }

  // Where the next character goes (row 26 never shows: writing there scrolls first).
  int CursorRow() const { return pendingWrap_ ? row_ + 1 : row_; }
  int CursorCol() const { return pendingWrap_ ? 1 : col_; }

  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The characters of a row, code page 437, all 80 columns.
  std::string RowText(int row) const;
  // The whole screen as UTF-8 text, one line per row, trailing blanks kept.
  std::string Dump() const;
  // One line per row of colour runs, "fg/bg:count" separated by blanks.
  std::string DumpColors() const;

  bool operator==(const ScreenModel&) const = default;

 private:
  void PutChar(std::uint8_t ch);
  void ResolveWrap();
  void NextRow();
  void ScrollUp();

  std::array<std::array<Cell, Cols>, Rows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool pendingWrap_ = false;
  int fg_ = 7;
  int bg_ = 0;
  bool cursorVisible_ = false;
  std::string title_;
};

}  // namespace vhq
