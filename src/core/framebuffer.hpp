#pragma once
// The 640 x 200 graphics screen as a value: a palette index per pixel, the drawing operations
// the stock graph needs, and text in 8 x 8 cells that line up with the 80 x 25 text grid. Lines
// are drawn by exact integer steps, so a graph has the same pixels on every machine.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vhq {

// Two colours (0 black, 1 white) or the 16 colours of the PC text palette.
enum class GraphicsMode { TwoColour, SixteenColour };

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the PC palette, 0 black to 15 bright white.
extern const std::array<Rgb, 16> PcPalette;

// A character written on the graphics screen, remembered beside its pixels so that a picture
// made of characters can show it as the character itself.
struct TextCell {
  std::uint8_t ch = 0;  // code page 437
  std::uint8_t colour = 0;
  bool written = false;
  bool operator==(const TextCell&) const = default;
};

class Framebuffer {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 200;
  static constexpr int Rows = 25;
  static constexpr int Cols = 80;
  static constexpr int CellSize = 8;

  // A cleared screen, the drawing colour at the mode's foreground (1 or 15).
  explicit Framebuffer(GraphicsMode mode = GraphicsMode::SixteenColour);

  GraphicsMode Mode() const { return mode_; }
  // The colours of the mode: black and white, or the PC palette.
  std::vector<Rgb> Palette() const;

  // Later drawing uses `colour`; on the two-colour screen any colour but 0 is white.
  void SetColour(int colour);
  int Colour() const { return colour_; }

  // Points outside the screen are left out; every drawing call makes its end the previous point.
  void SetPixel(int x, int y);
  void Line(int x1, int y1, int x2, int y2);
  // A line from the previous point (the top left corner before anything was drawn).
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void FilledRectangle(int x1, int y1, int x2, int y2);

  // Text at a cursor, rows 1 to 25 and columns 1 to 80. Each character paints its whole cell:
  // the glyph in the drawing colour on black. A character after column 80 goes to column 1 of
  // the next row; characters below row 25 are left out.
  void Locate(int row, int col);
  void Write(std::string_view cp437);
  // Blanks up to column `col`; to column `col` of the next row when the cursor has passed it.
  void TabTo(int col);
  void WriteAt(int row, int col, std::string_view cp437) {
    Locate(row, col);
    Write(cp437);
  }

  std::uint8_t At(int x, int y) const { return Unpacked(static_cast<size_t>(y) * Width + x); }
  // Row by row from the top left, Width x Height palette indices, one to a byte.
  std::vector<std::uint8_t> Pixels() const;
  const TextCell& CellAt(int row, int col) const { return cells_[static_cast<size_t>(row - 1) * Cols + (col - 1)]; }

 private:
  // Two pixels to a byte, the left one in the low half: a palette index needs four bits, and
  // the screen then takes 62.5 KiB instead of 125.
  static int NibbleShift(size_t pixel) { return pixel % 2 == 0 ? 0 : 4; }
  std::uint8_t Unpacked(size_t pixel) const {
    return static_cast<std::uint8_t>(packed_[pixel / 2] >> NibbleShift(pixel) & 15);
  }
  void Put(int x, int y, std::uint8_t colour);
  void Plot(int x, int y);
  void PutChar(std::uint8_t ch);

  GraphicsMode mode_;
  std::uint8_t colour_;
  std::vector<std::uint8_t> packed_;
  std::vector<TextCell> cells_;
  int lastX_ = 0;
  int lastY_ = 0;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace vhq
