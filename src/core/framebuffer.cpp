/*
 * Keeps the screen as packed four-bit palette indices plus a grid of written characters. Shape
 * calls pass each point through Plot, which drops off-screen points, into Put. PutChar paints
 * whole 8 x 8 cells at the row_ and col_ cursor that Locate and TabTo move. Shape calls leave
 * their end in lastX_ and lastY_ for LineTo.
 */
#include "core/framebuffer.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/font8x8.hpp"

namespace vhq {

const std::array<Rgb, 16> PcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Width x Height / 2 bytes, since two pixels share a byte; all zero is a black screen.
Framebuffer::Framebuffer(GraphicsMode mode)
    : mode_(mode),
      colour_(mode == GraphicsMode::TwoColour ? 1 : 15),
      packed_(static_cast<size_t>(Width) * Height / 2, 0),
      cells_(static_cast<size_t>(Rows) * Cols) {}

std::vector<Rgb> Framebuffer::Palette() const {
  if (mode_ == GraphicsMode::TwoColour) return {PcPalette[0], PcPalette[15]};
  return {PcPalette.begin(), PcPalette.end()};
}

void Framebuffer::SetColour(int colour) {
  if (mode_ == GraphicsMode::TwoColour) {
    // Only 0 or 1 is kept, matching the two entries that Palette returns in this mode.
    colour_ = colour != 0 ? 1 : 0;
  } else {
    colour_ = static_cast<std::uint8_t>(colour & 15);
  }
}

std::vector<std::uint8_t> Framebuffer::Pixels() const {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(Width) * Height);
  for (size_t pixel = 0; pixel < pixels.size(); ++pixel) pixels[pixel] = Unpacked(pixel);
  return pixels;
}

void Framebuffer::Put(int x, int y, std::uint8_t colour) {
  // No bounds test here: Plot clips first, and PutChar only reaches cells with row_ <= 25 and col_
  // <= 80. For example, x 1 and y 1 give pixel 641, which is the high half of byte 320.
  const size_t pixel = static_cast<size_t>(y) * Width + x;
  std::uint8_t& pair = packed_[pixel / 2];
  const int shift = NibbleShift(pixel);
  pair = static_cast<std::uint8_t>((pair & ~(15 << shift)) | colour << shift);
}

void Framebuffer::Plot(int x, int y) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;
  Put(x, y, colour_);
}

void Framebuffer::SetPixel(int x, int y) {
  Plot(x, y);
  lastX_ = x;
  lastY_ = y;
}

void Framebuffer::Line(int x1, int y1, int x2, int y2) {
  // Bresenham's steps with integers only: the same pixels on any machine, both ends included.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  // Tracing (0,0) to (3,1): dx 3, dy -1, error 2; this plots (0,0), (1,0), (2,1) and (3,1).
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    Plot(x, y);
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  // The end point as asked, even when clipping left it undrawn.
  lastX_ = x2;
  lastY_ = y2;
}

void Framebuffer::LineTo(int x, int y) { Line(lastX_, lastY_, x, y); }

void Framebuffer::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
  lastX_ = x2;
  lastY_ = y2;
}

void Framebuffer::FilledRectangle(int x1, int y1, int x2, int y2) {
  // Clamping first keeps the loop on the screen, while the previous point stays the unclamped x2,
  // y2.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), Width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), Height - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Plot(x, y);
  }
  lastX_ = x2;
  lastY_ = y2;
}

void Framebuffer::Locate(int row, int col) {
  row_ = std::clamp(row, 1, Rows);
  col_ = std::clamp(col, 1, Cols);
}

void Framebuffer::PutChar(std::uint8_t ch) {
  // Wrapping waits for the next character, so after column 80 the cursor rests at 81.
  if (col_ > Cols) {
    ++row_;
    col_ = 1;
  }
  if (row_ > Rows) return;
  const GlyphRows& glyph = Glyph8x8(ch);
  const int left = (col_ - 1) * CellSize;
  const int top = (row_ - 1) * CellSize;
  for (int dy = 0; dy < CellSize; ++dy) {
    for (int dx = 0; dx < CellSize; ++dx) {
      const bool lit = (glyph[dy] & (0x80 >> dx)) != 0;
      // Unlit pixels get 0, so the old cell contents are wiped.
      Put(left + dx, top + dy, lit ? colour_ : 0);
    }
  }
  cells_[static_cast<size_t>(row_ - 1) * Cols + (col_ - 1)] = TextCell{ch, colour_, true};
  ++col_;
}

void Framebuffer::Write(std::string_view cp437) {
  for (char ch : cp437) PutChar(static_cast<std::uint8_t>(ch));
}

void Framebuffer::TabTo(int col) {
  col = std::clamp(col, 1, Cols);
  // For example, with the cursor at 81 and col 80, blanks fill row + 1 up to column 80.
  if (col_ > col) {
    ++row_;
    col_ = 1;
  }
  while (col_ < col) PutChar(' ');
}

}  // namespace vhq
