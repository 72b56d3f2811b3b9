#pragma once
// Drawing on the character screen: pens, placed text, shade boxes, and fixed frames described as
// data. Drawing needs only the screen model and the monochrome setting.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "platform/screen_model.hpp"

namespace vhq {

// A colour pair, c on b. Most pairs follow the monochrome rule and show as 15 on 0 under
// "NO COLOR"; a steady pen keeps its pair in both modes (black blanks, the answer pen, or where a
// screen says so).
struct Pen {
  int fg;
  int bg;
  bool followsMonochrome = true;
  bool operator==(const Pen&) const = default;
};
constexpr Pen Steady(int fg, int bg) { return {fg, bg, false}; }

// The pen of typed answers and of most plain screens.
inline constexpr Pen AnswerPen = Steady(15, 0);
inline constexpr Pen BlackPen = Steady(0, 0);

struct Painter {
  ScreenModel& screen;
  bool monochrome;
};

// The pair a pen gives in the current mode.
Pen PickColor(Painter painter, Pen pen);
void UsePen(Painter painter, Pen pen);

void WriteAt(Painter painter, int row, int col, std::string_view text);
void WriteLineAt(Painter painter, int row, int col, std::string_view text);
// Clears to the background of the current pen.
void ClearScreen(Painter painter);
// Clears in 0 on 0.
void ClearToBlack(Painter painter);

enum class Shade : std::uint8_t { Light = 176, Medium = 177 };
constexpr char DoubleTopLeft = '\xC9', DoubleHorizontal = '\xCD', DoubleTopRight = '\xBB', DoubleVertical = '\xBA',
               DoubleBottomLeft = '\xC8', DoubleBottomRight = '\xBC';

// A field of `width` blanks in the current pen, then `text` at its start.
void WriteInField(Painter painter, int row, int col, int width, std::string_view text);
// Lines written one below the other from a place, each ending its row.
void WriteLinesAt(Painter painter, int row, int col, std::initializer_list<std::string_view> lines);

// A frame of shade characters in the current pen; the blanks inside paint the box.
void ShadeBox(Painter painter, int row, int col, int width, int height, Shade shade);

// The pieces of a fixed frame.
struct Text {
  int row;
  int col;
  Pen pen;
  std::string_view text;
};
// Blanks in 0 on 0.
struct Blank {
  int row;
  int col;
  int width;
};
// A shade box in its pen, with an optional title over its top row three columns in.
struct Box {
  int row;
  int col;
  int width;
  int height;
  Pen pen;
  Shade shade;
  std::string_view title = {};
};
using Item = std::variant<Text, Blank, Box>;

// Draws the items in their order; the pen of the last one stays current.
void Draw(Painter painter, std::span<const Item> items);

}  // namespace vhq
