/*
 * Checks pixel drawing on Framebuffer. Lines light both ends, and LineTo continues from the last
 * point drawn. Pixels off the screen are dropped. Rectangles can be outlined or filled, and
 * colours follow the mode's palette. Text is painted into 8×8 cells of a grid whose rows and
 * columns count from 1, replacing every pixel of the cell and recording the character in CellAt.
 * Writing wraps to the next row but never past the bottom.
 */
#include "core/framebuffer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/font8x8.hpp"

namespace vhq {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects every pixel that is not colour 0.
Pixels Lit(const Framebuffer& screen) {
  Pixels lit;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    for (int x = 0; x < Framebuffer::Width; ++x) {
      if (screen.At(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

TEST(Framebuffer, LinesStepByWholePixelsWithBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {7, 3, 7, 0, {{7, 3}, {7, 2}, {7, 1}, {7, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Shallow and steep slopes: one pixel per step along the longer side.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {3, 3, 3, 3, {{3, 3}}},
  };
  for (const Case& c : cases) {
    Framebuffer screen;
    screen.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Lit(screen), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Framebuffer, LineToStartsAtThePreviousPointAndOffScreenPixelsAreLeftOut) {
  Framebuffer screen;
  screen.SetPixel(638, 198);
  screen.LineTo(641, 198);
  // Pixel 639 is the last on a row, so 640 and 641 are left out.
  EXPECT_EQ(Lit(screen), (Pixels{{638, 198}, {639, 198}}));
  screen.FilledRectangle(-1, -1, 1, 0);
  // The negative corners are clipped. The line then starts from (1, 0), the rectangle's second
  // corner.
  screen.LineTo(3, 0);  // from the filled rectangle's second corner
  EXPECT_EQ(Lit(screen), (Pixels{{638, 198}, {639, 198}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(Framebuffer, RectanglesOutlinedAndFilled) {
  Framebuffer screen;
  screen.Rectangle(10, 10, 12, 13);
  // A 3×4 outline has 2·3 + 2·4 − 4 = 10 pixels, which leaves (11,11) and (11,12) inside unlit.
  EXPECT_EQ(Lit(screen).size(), 10u);
  EXPECT_EQ(screen.At(11, 11), 0);
  // The corners are reversed and the fill still covers the same box, adding the 2 inner pixels.
  screen.FilledRectangle(12, 13, 10, 10);
  EXPECT_EQ(Lit(screen).size(), 12u);
}

TEST(Framebuffer, ColoursOfEachMode) {
  Framebuffer colour(GraphicsMode::SixteenColour);
  colour.SetPixel(0, 0);
  colour.SetColour(12);
  colour.SetPixel(1, 0);
  // Colour 15 is drawn before any SetColour.
  EXPECT_EQ(colour.At(0, 0), 15);
  EXPECT_EQ(colour.At(1, 0), 12);
  EXPECT_EQ(colour.Palette().size(), 16u);

  Framebuffer two(GraphicsMode::TwoColour);
  two.SetPixel(0, 0);
  two.SetColour(12);
  two.SetPixel(1, 0);
  two.SetColour(0);
  two.SetPixel(0, 0);
  // In two-colour mode any non-zero colour becomes 1 and 0 stays 0.
  EXPECT_EQ(two.At(1, 0), 1);
  EXPECT_EQ(two.At(0, 0), 0);
  EXPECT_EQ(two.Palette(), (std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}}));
}

TEST(Framebuffer, TextPaintsWholeCellsOfTheGrid) {
  Framebuffer screen;
  // Row r and column c cover x from 8(c−1) and y from 8(r−1). Row 2, column 3 is therefore x
  // 16–23, y 8–15.
  screen.FilledRectangle(16, 8, 23, 15);  // the cell of row 2, column 3, all lit
  screen.SetColour(10);
  screen.WriteAt(2, 3, "A");
  const GlyphRows& glyph = Glyph8x8('A');
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool lit = (glyph[dy] & (0x80 >> dx)) != 0;
      // Unlit glyph bits clear the lit background to 0, so text replaces the whole cell.
      EXPECT_EQ(screen.At(16 + dx, 8 + dy), lit ? 10 : 0) << dx << "," << dy;
    }
  }
  EXPECT_EQ(screen.CellAt(2, 3), (TextCell{'A', 10, true}));
  EXPECT_FALSE(screen.CellAt(2, 4).written);
}

TEST(Framebuffer, TextRunsOnToTheNextRowAndStopsAtTheBottom) {
  Framebuffer screen;
  // x and y fill columns 79 and 80 of row 1, and z wraps to column 1 of row 2.
  screen.WriteAt(1, 79, "xyz");
  EXPECT_EQ(screen.CellAt(2, 1).ch, 'z');
  // The cursor is already past column 1, so the tab goes to the next row.
  screen.TabTo(1);  // passed: the next row
  screen.Write("q");
  EXPECT_EQ(screen.CellAt(3, 1).ch, 'q');
  screen.TabTo(5);
  // Tabbing writes blank cells up to the column it moves to.
  EXPECT_TRUE(screen.CellAt(3, 4).written);  // blanks up to the tab
  EXPECT_EQ(screen.CellAt(3, 4).ch, ' ');

  screen.WriteAt(25, 80, "ab");
  EXPECT_EQ(screen.CellAt(25, 80).ch, 'a');
  // Nothing scrolls at the bottom. The 'b' lands in no cell, and the bottom-left pixel stays
  // unlit.
  EXPECT_EQ(Lit(screen).count({0, 199}), 0u);  // 'b' went nowhere
}

}  // namespace
}  // namespace vhq
