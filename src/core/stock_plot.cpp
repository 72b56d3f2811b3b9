#include "core/stock_plot.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "core/number_form.hpp"

namespace vhq {
namespace {

// The frame's corners and the rows of the scale's ends.
constexpr int FrameLeft = 0;
constexpr int FrameTop = 20;
constexpr int FrameRight = 550;
constexpr int FrameBottom = 180;
constexpr int GridRows[] = {60, 100, 140};
constexpr int GridFirstX = 1;
constexpr int GridStep = 5;
constexpr int TickWeeks[] = {1, 10, 20, 30, 40, 50, 60};
constexpr int TickLength = 3;

// The single-precision value nearest 0.1, as the scale has always taken it.
constexpr float OneTenth = 0.1f;

// Each curve in the colour of the line beside its label in the legend, so the legend reads
// true: the 30-week curve light cyan beside "30 WMA", the 4-week curve light magenta beside
// "4 WMA".
struct Curve {
  int weeks;
  int colour;
};
constexpr Curve Curves[] = {{4, 13}, {12, 10}, {30, 11}};

struct LegendItem {
  int colour;
  int col;
  std::string_view text;
};
constexpr std::string_view Square = "\xFE";
constexpr std::string_view Dash = "\xC4";
constexpr LegendItem Legend[] = {
    {14, 13, Square}, {6, 15, "Close"},  {11, 25, Dash}, {3, 27, "30 WMA"},
    {10, 38, Dash},   {2, 40, "12 WMA"}, {13, 51, Dash}, {5, 53, "4 WMA"},
};

constexpr int LevelRows[] = {3, 8, 13, 18, 23};
constexpr int LevelCol = 70;
constexpr std::string_view ContinueNotice = "Press ENTER to Continue";
constexpr int ContinueCol = 78;

constexpr int NameColour = 12;
constexpr int DateColour = 5;
constexpr int LevelColour = 3;
constexpr int MarkerColour = 14;
constexpr int NoticeColour = 7;

void DrawFrame(Framebuffer& screen) {
  screen.Rectangle(FrameLeft, FrameTop, FrameRight, FrameBottom);
  for (int week : TickWeeks) screen.Line(WeekX(week), FrameBottom - TickLength, WeekX(week), FrameBottom);
  for (int y : GridRows) {
    for (int x = GridFirstX; x < FrameRight; x += GridStep) screen.SetPixel(x, y);
  }
}

void DrawDates(Framebuffer& screen, const WeekDateList& dates) {
  screen.Locate(24, 1);
  for (const DateLabel& label : DateLabels) {
    screen.TabTo(label.col);
    screen.Write(dates[label.week]);
  }
}

// The mean of the n weeks ending at `week`, added in week order in single precision; nothing
// when the window's first or last week has no close (a missing week inside counts as 0).
bool WindowMean(const QuoteTable& quotes, int slot, int week, int n, float& mean) {
  const int first = week - n + 1;
  if (quotes[slot][week] == 0 || quotes[slot][first] == 0) return false;
  float sum = 0;
  for (int w = first; w <= week; ++w) sum += quotes[slot][w];
  mean = sum / static_cast<float>(n);
  return true;
}

}  // namespace

GraphScale ScaleOf(const QuoteTable& quotes, int slot) {
  GraphScale scale{0, 9999, 0, 0, 0};
  for (int week = 1; week <= MaxWeeks; ++week) {
    const float close = quotes[slot][week];
    if (close == 0) continue;
    if (close > scale.hi) scale.hi = close;
    if (close < scale.lo) scale.lo = close;
  }
  scale.top = std::floor(scale.hi + 1.0f);
  scale.bottom = std::floor(scale.lo - OneTenth);
  scale.span = scale.top - scale.bottom;
  return scale;
}

std::vector<PlotPoint> CurvePoints(const QuoteTable& quotes, int slot, const GraphScale& scale, int weeks) {
  std::vector<PlotPoint> points;
  for (int week = weeks; week <= MaxWeeks; ++week) {
    float mean = 0;
    if (!WindowMean(quotes, slot, week, weeks, mean)) continue;
    const double y = PlotY(scale, mean);
    if (y < 1 || y > FrameBottom) continue;
    points.push_back({WeekX(week), static_cast<int>(y)});
  }
  return points;
}

double PlotY(const GraphScale& scale, float v) {
  const double offset = (static_cast<double>(v) - static_cast<double>(scale.bottom)) * 160.0;
  return FrameBottom - std::floor(offset / static_cast<double>(scale.span));
}

std::array<float, 5> PriceLevels(const GraphScale& scale) {
  const auto at = [&scale](double part) {
    return static_cast<float>(static_cast<double>(scale.bottom) + static_cast<double>(scale.span) * part);
  };
  return {scale.top, at(0.75), at(0.5), at(0.25), scale.bottom};
}

void DrawStockGraph(Framebuffer& screen, const DataSet& data, int slot, bool coloured) {
  // Colours are set only on a coloured graph; otherwise everything keeps the drawing colour.
  const auto use = [&screen, coloured](int colour) {
    if (coloured) screen.SetColour(colour);
  };
  const QuoteTable& quotes = data.QuoteGrid;

  DrawFrame(screen);
  use(DateColour);
  DrawDates(screen, data.WeekDates);

  const GraphScale scale = ScaleOf(quotes, slot);
  use(NameColour);
  screen.WriteAt(1, 1, data.StockTable[slot]);
  for (const LegendItem& item : Legend) {
    use(item.colour);
    screen.WriteAt(2, item.col, item.text);
  }

  use(LevelColour);
  const std::array<float, 5> levels = PriceLevels(scale);
  for (size_t i = 0; i < levels.size(); ++i) screen.WriteAt(LevelRows[i], LevelCol, PlainNumber(levels[i]));

  use(MarkerColour);
  for (int week = 1; week <= MaxWeeks; ++week) {
    const float close = quotes[slot][week];
    if (close == 0) continue;
    const double y = PlotY(scale, close);
    // A close never lies above the top of its own scale; the lower bound only keeps the
    // conversion sound.
    if (y > FrameBottom || y < -FrameBottom) continue;
    const int x = WeekX(week);
    const int row = static_cast<int>(y);
    screen.FilledRectangle(x - 1, row - 2, x + 1, row + 2);
  }

  for (const Curve& curve : Curves) {
    use(curve.colour);
    // A skipped week leaves no gap: the next point is joined to the last one drawn.
    const std::vector<PlotPoint> points = CurvePoints(quotes, slot, scale, curve.weeks);
    for (size_t i = 0; i < points.size(); ++i) {
      if (i == 0) {
        screen.SetPixel(points[i].x, points[i].y);
      } else {
        screen.LineTo(points[i].x, points[i].y);
      }
    }
  }

  use(NoticeColour);
  for (size_t i = 0; i < ContinueNotice.size(); ++i) {
    if (ContinueNotice[i] == ' ') continue;
    screen.WriteAt(static_cast<int>(i) + 1, ContinueCol, std::string(" ") + ContinueNotice[i]);
  }
}

}  // namespace vhq
