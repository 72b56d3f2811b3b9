#pragma once
// The stock graph drawn from the tables into a graphics screen: frame, grid, dates, name,
// legend, price levels, close markers, the 4-, 12- and 30-week average curves and the
// "Press ENTER to Continue" column, in that order. Pure: the same tables give the same pixels.
#include <array>
#include <vector>

#include "core/dataset.hpp"
#include "core/framebuffer.hpp"

namespace vhq {

// The vertical scale of one stock, in single precision.
struct GraphScale {
  float hi;      // the largest close above 0; 0 when there is none
  float lo;      // the smallest close other than 0 below 9999; 9999 when there is none
  float top;     // floor(hi + 1), drawn at y = 20
  float bottom;  // floor(lo - 0.1), drawn at y = 180
  float span;    // top - bottom; negative for a stock without closes
};

GraphScale ScaleOf(const QuoteTable& quotes, int slot);

// The screen row of value `v`: 180 - floor((v - bottom) x 160 / span), worked out unrounded.
// Far outside the screen for values outside the scale, so callers test it before drawing.
double PlotY(const GraphScale& scale, float v);

// The five price levels from top to bottom, each rounded to single precision.
std::array<float, 5> PriceLevels(const GraphScale& scale);

// The x of week w and the weeks whose dates label the bottom edge, with their text columns.
constexpr int WeekX(int week) { return 9 * week; }
struct DateLabel {
  int week;
  int col;
};
inline constexpr std::array<DateLabel, 7> DateLabels = {
    {{1, 1}, {11, 11}, {20, 22}, {30, 33}, {40, 44}, {50, 55}, {60, 65}}};

// The points an average curve of `weeks` weeks joins, from left to right: one for each week
// whose window has a close in its first and last week and whose mean lies on rows 1 to 180.
struct PlotPoint {
  int x;
  int y;
  bool operator==(const PlotPoint&) const = default;
};
std::vector<PlotPoint> CurvePoints(const QuoteTable& quotes, int slot, const GraphScale& scale, int weeks);

// Draws slot `slot` of `data` onto `screen`. With `coloured` every part is drawn in its own
// colour; without, everything in the screen's drawing colour as it stands.
void DrawStockGraph(Framebuffer& screen, const DataSet& data, int slot, bool coloured);

}  // namespace vhq
