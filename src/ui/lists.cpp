/*
 * Week and stock lists drawn from the program's tables at the cursor, in the given pen. Weeks fill
 * three columns of WeekListLines lines each, and stocks fill two columns of StockListLines lines.
 * WeekLine writes one line of weeks for both the plain week list and the quote table. The caller
 * chooses the number format and what follows each date, while the layout's tab stops place the
 * columns.
 */
#include "ui/lists.hpp"

#include <string>

#include "core/number_form.hpp"

namespace vhq {
namespace {

// Line n shows weeks n, n + WeekListLines and n + 2 × WeekListLines, so the three columns read
// downward in order.
constexpr int WeekListLines = MaxWeeks / 3;
// Line s shows slot s on the left and slot s + StockListLines on the right.
constexpr int StockListLines = MaxSlots / 2;

// One line of three weeks; `writeAfterDate` adds what follows each date.
template <typename NumberForm, typename AfterDate>
void WeekLine(App& app, int line, const std::array<int, 3>& numberCols, const std::array<int, 3>& dateCols,
              NumberForm numberForm, AfterDate writeAfterDate) {
  ScreenModel& screen = app.screen();
  for (int group = 0; group < 3; ++group) {
    const int week = line + group * WeekListLines;
    screen.TabTo(numberCols[group]);
    screen.Write(numberForm(static_cast<float>(week)));
    screen.TabTo(dateCols[group]);
    screen.Write(app.data.WeekDates[week]);
    writeAfterDate(group, week);
  }
}

}  // namespace

void WeekList(App& app, const WeekListLayout& layout, Pen pen) {
  UsePen(app, pen);
  for (int line = 1; line <= WeekListLines; ++line) {
    // The plain list adds nothing after a date, and each line ends with layout.lineEnd.
    WeekLine(app, line, layout.numberCols, layout.dateCols, PlainNumber, [](int, int) {});
    app.screen().WriteLine(layout.lineEnd);
  }
}

void StocksOnFileList(App& app, Pen pen, std::string_view lineEnd) {
  UsePen(app, pen);
  ScreenModel& screen = app.screen();
  const StockNames& names = app.data.StockTable;
  for (int slot = 1; slot <= StockListLines; ++slot) {
    screen.Write(PlainNumber(static_cast<float>(slot)));
    screen.TabTo(5);
    screen.Write(names[slot]);
    screen.TabTo(25);
    screen.Write(PlainNumber(static_cast<float>(slot + StockListLines)));
    screen.TabTo(30);
    screen.Write(names[slot + StockListLines]);
    screen.WriteLine(lineEnd);
  }
}

void StocksOnFileScreen(App& app, Pen heading, Pen list, std::string_view lineEnd) {
  ClearToBlack(app);
  UsePen(app, heading);
  app.screen().WriteLine("Stocks on File");
  app.screen().WriteLine();
  StocksOnFileList(app, list, lineEnd);
}

void WeekQuoteTable(App& app, int slot, const WeekQuoteLayout& layout, Pen pen) {
  UsePen(app, pen);
  ScreenModel& screen = app.screen();
  const auto& quotes = app.data.QuoteGrid[slot];
  for (int line = 1; line <= WeekListLines; ++line) {
    WeekLine(app, line, layout.numberCols, layout.dateCols, Picture3, [&](int group, int week) {
      // A quote column of 0 or less means there is no tab, so the quote follows the date directly.
      if (layout.quoteCols[group] > 0) screen.TabTo(layout.quoteCols[group]);
      screen.Write(Picture5p3(quotes[week]));
      screen.Write(layout.quoteEnd);
    });
    // WeekLine does not end its row, so this line does.
    screen.WriteLine();
  }
}

void StockQuoteScreen(App& app, int slot) {
  // The pen is set before clearing because the clear takes the current pen's background. The stock
  // name then shows in 15 on 0.
  UsePen(app, AnswerPen);
  ClearScreen(app);
  app.screen().WriteLine(app.data.StockTable[slot]);
  // This pen follows the monochrome rule, so it shows as 15 on 0 under "NO COLOR".
  constexpr Pen table{14, 1};
  UsePen(app, table);
  app.screen().WriteLine();
  WeekQuoteTable(app, slot, EditorQuoteLayout, table);
}

}  // namespace vhq
