/*
 * Drawing helpers over the screen model: a pen becomes a colour pair through the monochrome
 * setting, text is placed by locating first and then writing, shade boxes are built row by row,
 * and fixed frames are drawn by visiting each item. Every function takes a Painter by value that
 * holds a reference to one screen, so they all write to the same screen and leave its cursor and
 * colour as the last call set them.
 */
#include "ui/draw.hpp"

#include <string>

namespace vhq {

// Under monochrome, a pen that follows the rule becomes 15 on 0. A steady pen keeps its own pair
// in both modes.
Pen PickColor(Painter painter, Pen pen) {
  if (painter.monochrome && pen.followsMonochrome) return {15, 0};
  return {pen.fg, pen.bg};
}

void UsePen(Painter painter, Pen pen) {
  const Pen pair = PickColor(painter, pen);
  painter.screen.SetColor(pair.fg, pair.bg);
}

void WriteAt(Painter painter, int row, int col, std::string_view text) {
  painter.screen.Locate(row, col);
  painter.screen.Write(text);
}

void WriteLineAt(Painter painter, int row, int col, std::string_view text) {
  painter.screen.Locate(row, col);
  painter.screen.WriteLine(text);
}

// The blanks go first, so a short text leaves none of the field's old text: width 10 with "ABC"
// leaves seven blanks after it.
void WriteInField(Painter painter, int row, int col, int width, std::string_view text) {
  WriteAt(painter, row, col, std::string(static_cast<size_t>(width), ' '));
  WriteAt(painter, row, col, text);
}

void WriteLinesAt(Painter painter, int row, int col, std::initializer_list<std::string_view> lines) {
  painter.screen.Locate(row, col);
  for (std::string_view line : lines) painter.screen.WriteLine(line);
}

void ClearScreen(Painter painter) { painter.screen.Clear(); }

void ClearToBlack(Painter painter) {
  UsePen(painter, BlackPen);
  painter.screen.Clear();
}

void ShadeBox(Painter painter, int row, int col, int width, int height, Shade shade) {
  const char s = static_cast<char>(shade);
  const std::string edge(static_cast<size_t>(width), s);
  // Inner rows have two shade columns on each side and width minus 4 blanks between them: width 10
  // gives two, six blanks, two.
  const std::string middle = std::string(2, s) + std::string(static_cast<size_t>(width - 4), ' ') + std::string(2, s);
  for (int r = 0; r < height; ++r) {
    WriteLineAt(painter, row + r, col, (r == 0 || r == height - 1) ? edge : middle);
  }
}

namespace {

// Blank always draws in BlackPen, whatever pen was current before.
struct ItemDrawer {
  Painter painter;

  void operator()(const Text& text) const {
    UsePen(painter, text.pen);
    WriteAt(painter, text.row, text.col, text.text);
  }
  void operator()(const Blank& blank) const {
    UsePen(painter, BlackPen);
    WriteAt(painter, blank.row, blank.col, std::string(static_cast<size_t>(blank.width), ' '));
  }
  void operator()(const Box& box) const {
    UsePen(painter, box.pen);
    ShadeBox(painter, box.row, box.col, box.width, box.height, box.shade);
    // The title overwrites part of the top edge in the box's pen.
    if (!box.title.empty()) WriteAt(painter, box.row, box.col + 3, box.title);
  }
};

}  // namespace

void Draw(Painter painter, std::span<const Item> items) {
  for (const Item& item : items) std::visit(ItemDrawer{painter}, item);
}

}  // namespace vhq
