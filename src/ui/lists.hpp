#pragma once
// The lists that many screens share: the week list (weeks 1 to 60 in three columns of twenty),
// the stock list (slots 1 to 30 in two columns of fifteen) and one stock's quotes week by week.
// Each is written from the cursor, one screen row per line, in the colours given; every column
// is reached by the tab rule, so a name or date too long for its column pushes the rest of its
// line onto the next row, as the screens always did.
#include <array>
#include <string_view>

#include "ui/app.hpp"
#include "ui/ask.hpp"

namespace vhq {

// Where the three weeks of a list line go: week i, i + 20 and i + 40.
struct WeekListLayout {
  std::array<int, 3> numberCols;  // the week number in plain form
  std::array<int, 3> dateCols;    // its date as stored
  std::string_view lineEnd;       // written after the third date
};

// The date list of "Add new dates".
inline constexpr WeekListLayout DateListLayout{{1, 20, 40}, {6, 26, 46}, " "};
// The week choice of the weekly update; its wider columns leave room for " 61  NEW WEEK ".
inline constexpr WeekListLayout UpdateWeekLayout{{1, 25, 50}, {5, 30, 55}, "    "};
// The week choice of a new stock's history and of the weekly summary.
inline constexpr WeekListLayout WeekChoiceLayout{{1, 20, 40}, {5, 25, 45}, " "};
// The week choice of the quote editor.
inline constexpr WeekListLayout EditorWeekLayout{{1, 20, 40}, {5, 25, 45}, ""};

// Twenty lines of WeekDates 1 to 60.
void WeekList(App& app, const WeekListLayout& layout, Pen pen);

// Fifteen lines: slot i in plain form from column 1 and its name at column 5, slot i + 15 at
// column 25 and its name at column 30, then `lineEnd`. Names and marks are listed as stored.
void StocksOnFileList(App& app, Pen pen, std::string_view lineEnd = {});

// On a cleared black screen: "Stocks on File" in `heading`, an empty row, and StocksOnFileList
// in `list`; the cursor ends at row 18.
void StocksOnFileScreen(App& app, Pen heading, Pen list, std::string_view lineEnd = {});

// Where the three weeks of a quote table line go. The week number is in the picture "###",
// the quote in "#####.###" followed by `quoteEnd`.
struct WeekQuoteLayout {
  std::array<int, 3> numberCols;
  std::array<int, 3> dateCols;
  std::array<int, 3> quoteCols;  // 0: directly after the date text
  std::string_view quoteEnd;
};

// The table of the quote editor and of the split adjustment.
inline constexpr WeekQuoteLayout EditorQuoteLayout{{1, 22, 45}, {5, 27, 50}, {10, 33, 56}, " "};
// The review of a new stock's history: each quote runs on from its date.
inline constexpr WeekQuoteLayout HistoryQuoteLayout{{1, 30, 60}, {5, 34, 64}, {0, 0, 0}, ""};

// Twenty lines of one slot's dates and quotes for weeks 1 to 60.
void WeekQuoteTable(App& app, int slot, const WeekQuoteLayout& layout, Pen pen);

// One stock's weeks as the quote editor and the split adjustment show them: on a cleared screen
// its name in 15 on 0, an empty row, and its WeekQuoteTable in 14 on 1; the cursor ends at row 23.
void StockQuoteScreen(App& app, int slot);

}  // namespace vhq
