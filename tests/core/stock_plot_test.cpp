#include "core/stock_plot.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vhq {
namespace {

// The text written on `row` from `col` on, up to the first cell with nothing written or up to
// column 77, where the "Press ENTER to Continue" column begins.
std::string TextAt(const Framebuffer& screen, int row, int col) {
  std::string text;
  for (; col < 78 && screen.CellAt(row, col).written; ++col) text += static_cast<char>(screen.CellAt(row, col).ch);
  return text;
}

// How many pixels of the frame's inside (rows 21 to 179) have `colour`.
int CountInside(const Framebuffer& screen, int colour) {
  int count = 0;
  for (int y = 21; y < 180; ++y) {
    for (int x = 1; x < 550; ++x) count += screen.At(x, y) == colour;
  }
  return count;
}

DataSet StockWithCloses(float close) {
  DataSet data;
  data.StockTable[1] = "STEADY";
  for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[1][week] = close;
  return data;
}

TEST(StockPlot, ConstantClosesLieOnTheMiddleLine) {
  const DataSet data = StockWithCloses(10);
  const GraphScale scale = ScaleOf(data.QuoteGrid, 1);
  EXPECT_EQ(scale.top, 11);
  EXPECT_EQ(scale.bottom, 9);
  EXPECT_EQ(scale.span, 2);
  EXPECT_EQ(PlotY(scale, 10), 100);

  Framebuffer screen;
  DrawStockGraph(screen, data, 1, true);
  const std::array<const char*, 5> levels = {" 11 ", " 10.5 ", " 10 ", " 9.5 ", " 9 "};
  const std::array<int, 5> rows = {3, 8, 13, 18, 23};
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(TextAt(screen, rows[i], 70), levels[i]);
  for (int week = 1; week <= MaxWeeks; ++week) {
    EXPECT_EQ(screen.At(9 * week, 98), 14) << week;  // a marker around y = 100
    EXPECT_EQ(screen.At(9 * week, 97), 0) << week;
  }
  // All three curves on y = 100, each in the colour of its legend line.
  EXPECT_EQ(screen.At(50, 100), 13);   // 4 weeks, from week 4
  EXPECT_EQ(screen.At(200, 100), 10);  // 12 weeks, from week 12
  EXPECT_EQ(screen.At(300, 100), 11);  // 30 weeks, from week 30
  EXPECT_EQ(screen.At(27, 100), 14);   // left of the first curve point only the marker
}

TEST(StockPlot, AStockWithoutClosesGetsEverythingButThePlot) {
  DataSet data;
  data.StockTable[1] = ".";
  for (int week = 1; week <= MaxWeeks; ++week) data.WeekDates[week] = "01/02";
  const GraphScale scale = ScaleOf(data.QuoteGrid, 1);
  EXPECT_EQ(scale.hi, 0);
  EXPECT_EQ(scale.lo, 9999);
  EXPECT_EQ(scale.top, 1);
  EXPECT_EQ(scale.bottom, 9998);
  EXPECT_EQ(scale.span, -9997);

  Framebuffer screen;
  DrawStockGraph(screen, data, 1, true);
  EXPECT_EQ(TextAt(screen, 3, 70), " 1 ");
  EXPECT_EQ(TextAt(screen, 8, 70), " 2500.25");  // its last blank under the "N" of ENTER
  EXPECT_EQ(TextAt(screen, 23, 70), " 9998 ");
  EXPECT_EQ(TextAt(screen, 1, 1), ".");
  EXPECT_EQ(TextAt(screen, 24, 1), "01/02     01/02      01/02      01/02      01/02      01/02     01/02");
  EXPECT_EQ(screen.At(550, 180), 15);  // the frame
  EXPECT_EQ(screen.At(6, 60), 15);     // the grid
  for (int colour : {10, 11, 13, 14}) EXPECT_EQ(CountInside(screen, colour), 0) << colour;
}

TEST(StockPlot, ScaleEndsTakeTheSinglePrecisionTenth) {
  DataSet data;
  data.QuoteGrid[1][3] = 12.5f;
  data.QuoteGrid[1][9] = 2.1f;  // 2.1f - 0.1f rounds to just below 2
  const GraphScale scale = ScaleOf(data.QuoteGrid, 1);
  EXPECT_EQ(scale.top, 13);
  EXPECT_EQ(scale.bottom, 1);
  EXPECT_EQ(PlotY(scale, 12.5f), 180 - 153);  // 11.5 x 160 / 12 = 153.3
  EXPECT_EQ(PlotY(scale, 2.1f), 180 - 14);
}

TEST(StockPlot, AMissingCloseInsideAWindowPullsTheCurveDown) {
  DataSet data = StockWithCloses(10);
  data.QuoteGrid[1][20] = 0;
  const std::vector<PlotPoint> points = CurvePoints(data.QuoteGrid, 1, ScaleOf(data.QuoteGrid, 1), 4);
  const auto at = [&points](int week) {
    for (const PlotPoint& p : points) {
      if (p.x == 9 * week) return p.y;
    }
    return -1;
  };
  EXPECT_EQ(at(19), 100);
  EXPECT_EQ(at(20), -1);  // last week of its window missing
  EXPECT_EQ(at(23), -1);  // first week of its window missing
  // Weeks 21 and 22 average 7.5: below the scale's bottom of 9, so skipped too.
  EXPECT_EQ(at(21), -1);
  EXPECT_EQ(at(24), 100);

  // On a wider scale the pulled-down points stay on the graph.
  data.QuoteGrid[1][1] = 1;
  const std::vector<PlotPoint> wide = CurvePoints(data.QuoteGrid, 1, ScaleOf(data.QuoteGrid, 1), 4);
  const GraphScale scale = ScaleOf(data.QuoteGrid, 1);
  EXPECT_EQ(scale.bottom, 0);
  bool found = false;
  for (const PlotPoint& p : wide) {
    if (p.x == 9 * 21) {
      EXPECT_EQ(p.y, static_cast<int>(PlotY(scale, 7.5f)));
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST(StockPlot, TheThirtyWeekCurveOfAFullStockHasThirtyOnePoints) {
  DataSet data;
  for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[1][week] = static_cast<float>(week);
  const std::vector<PlotPoint> points = CurvePoints(data.QuoteGrid, 1, ScaleOf(data.QuoteGrid, 1), 30);
  ASSERT_EQ(points.size(), 31u);
  EXPECT_EQ(points.front().x, 270);
  EXPECT_EQ(points.back().x, 540);
}

TEST(StockPlot, WithoutColoursEverythingTakesTheDrawingColour) {
  Framebuffer screen(GraphicsMode::TwoColour);
  DrawStockGraph(screen, StockWithCloses(10), 1, false);
  for (std::uint8_t pixel : screen.Pixels()) ASSERT_LE(pixel, 1);
  EXPECT_EQ(screen.At(300, 100), 1);
  EXPECT_EQ(screen.CellAt(5, 79).ch, 's');  // "Press" down the right edge
  EXPECT_FALSE(screen.CellAt(6, 79).written);
}

}  // namespace
}  // namespace vhq
