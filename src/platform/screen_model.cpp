/*
 * Keeps the 25 x 80 grid of cells, the cursor and the current colours, and every character written
 * goes through PutChar. PutChar writes at the cursor and, after column 80, sets pendingWrap_
 * instead of moving on, so the move to the next row happens only when another character or a line
 * end comes. NextRow scrolls the grid up when it leaves row 25. RowText, Dump and DumpColors read
 * the grid back as text and colour runs.
 */
#include "platform/screen_model.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace vhq {

ScreenModel::ScreenModel() { Clear(); }

void ScreenModel::Locate(int row, int col) {
  row_ = std::clamp(row, 1, Rows);
  col_ = std::clamp(col, 1, Cols);
  pendingWrap_ = false;
}

void ScreenModel::SetColor(int fg, int bg) {
  // Masking keeps the stored values in range, fg 0-31 and bg 0-7; for example, SetColor(33, 9)
  // stores fg 1 and bg 1.
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void ScreenModel::ScrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  // The row that scrolls in is blank in the current colours, not the default ones.
  cells_[Rows - 1].fill(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
}

void ScreenModel::NextRow() {
  pendingWrap_ = false;
  col_ = 1;
  if (row_ == Rows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void ScreenModel::ResolveWrap() {
  if (pendingWrap_) NextRow();
}

void ScreenModel::PutChar(std::uint8_t ch) {
  ResolveWrap();
  cells_[row_ - 1][col_ - 1] = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  // The cursor stays on column 80 with the wrap pending, so WriteLine's NextRow right after a full
  // row moves down exactly once.
  if (col_ == Cols) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

void ScreenModel::Write(std::string_view cp437) {
  for (char ch : cp437) PutChar(static_cast<std::uint8_t>(ch));
}

void ScreenModel::WriteLine(std::string_view cp437) {
  Write(cp437);
  NextRow();
}

void ScreenModel::TabTo(int col) {
  col = std::clamp(col, 1, Cols);
  // Going back is never done in place: with the cursor at column 50, TabTo(10) moves to the next
  // row and writes blanks in columns 1 to 9, leaving the cursor at column 10.
  if (CursorCol() > col) {
    ResolveWrap();
    NextRow();
  }
  while (CursorCol() < col) PutChar(' ');
}

void ScreenModel::Clear() {
  for (auto& line : cells_) line.fill(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
}

std::string ScreenModel::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

std::string ScreenModel::Dump() const {
  std::string out;
  for (int row = 1; row <= Rows; ++row) {
    out += Cp437ToUtf8(RowText(row));
    out += '\n';
  }
  return out;
}

std::string ScreenModel::DumpColors() const {
  std::string out;
  for (const auto& line : cells_) {
    int col = 0;
    while (col < Cols) {
      int run = 1;
      while (col + run < Cols && line[col + run].fg == line[col].fg && line[col + run].bg == line[col].bg) ++run;
      if (col > 0) out += ' ';
      out += std::to_string(line[col].fg) + '/' + std::to_string(line[col].bg) + ':' + std::to_string(run);
      col += run;
    }
    out += '\n';
  }
  return out;
}

}  // namespace vhq
