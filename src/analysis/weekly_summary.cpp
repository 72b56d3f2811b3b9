/*
 * Asks for one week, then evaluates every slot's signals for that week. On the screen the slots
 * are shown fifteen to a page; for the printer they all go into one paper report, sent under the
 * printer trap. ChosenWeek carries both the week as typed, which the averages use, and its rounded
 * column, which picks the date and the closes. Screen rows and paper rows skip the same empty
 * slots and turn a reserved slot into a blank line.
 */
#include "analysis/weekly_summary.hpp"

#include <string>
#include <string_view>

#include "analysis/report_rows.hpp"
#include "core/number_form.hpp"
#include "core/report_columns.hpp"
#include "core/signals.hpp"
#include "platform/print_job.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

// Two pages of 15 cover slots 1 to 30: WeeklySummary shows slots 1 to 15, then 16 to 30.
constexpr int SlotsPerPage = 15;
constexpr int ScreenNameTab = 12;
constexpr int PaperNameCol = 3;
constexpr int PaperNameTab = 14;

constexpr std::string_view ScreenHeader =
    "STOCK           CLOSE      4 WMA +    12 WMA +    30 WMA + |ABCDEF|BUY/SELL/HOLD";
constexpr std::string_view PaperHeader = "  STOCK           CLOSE      4 WMA +    12 WMA +    30 WMA + |ABCDEF|SIGNAL";

// The week number as typed (it may be fractional, and the averages use it so); the date and the
// closes come from its nearest column.
struct ChosenWeek {
  float number;
  int column;
};

ChosenWeek AskWeek(App& app) {
  for (;;) {
    ClearToBlack(app);
    WeekList(app, WeekChoiceLayout, {15, 1});
    app.screen().WriteLine();
    UsePen(app, AnswerPen);
    const float week = AskNumber(app, "Enter week number desired: ");
    // The question repeats until the reply lies in 1 to MaxWeeks. A reply of 12.5 keeps number
    // 12.5 and takes column 12, since RoundHalfEven sends halves to the even neighbour; 13.5 would
    // take column 14.
    if (week >= 1 && week <= MaxWeeks) return {week, RoundHalfEven(week)};
  }
}

SignalResult Evaluate(const App& app, ChosenWeek week, int slot) {
  return EvaluateSignals(app.data.QuoteGrid, app.data.StockTable[slot], slot, week.number, app.config.Monochrome());
}

void ShowRow(App& app, ChosenWeek week, int slot) {
  ScreenModel& screen = app.screen();
  const std::string& name = app.data.StockTable[slot];
  const float close = app.data.QuoteGrid[slot][week.column];
  // -1 is an old way of saying "no quote" that only the screen honours.
  if (close == 0 || close == -1 || name == EmptySlotMark) return;
  // A reserved slot keeps its place on the page as a line of 79 blanks, while skipped slots leave
  // no line and later rows move up.
  if (name == ReservedSlotMark) {
    screen.WriteLine(std::string(79, ' '));
    return;
  }
  const SignalResult result = Evaluate(app, week, slot);
  // Each row is drawn in its result's row colour on background 0; WriteVerdict may still switch
  // the pen for the verdict itself.
  UsePen(app, Steady(result.rowColor, 0));
  screen.Write(name);
  screen.TabTo(ScreenNameTab);
  screen.Write(SignalColumns(close, result, " "));
  WriteVerdict(app, result);
  screen.WriteLine();
}

void ShowPage(App& app, ChosenWeek week, int firstSlot) {
  ScreenModel& screen = app.screen();
  UsePen(app, AnswerPen);
  screen.Clear();
  screen.WriteLine(" WEEKLY SUMMARY FOR WEEK ENDING " + app.data.WeekDates[week.column]);
  // The market slots of data set 7 are judged by a reversed rule, which the colours alone
  // cannot tell.
  if (app.data.ActiveDataSet == "7" && !app.config.Monochrome()) {
    UsePen(app, {4, 0});
    screen.WriteLine(" NEW LOWS IS A REVERSED SIGNAL AND WILL SHOW |++++++| UNDER |ABCDEF| ON A SELL");
  }
  UsePen(app, AnswerPen);
  screen.WriteLine(std::string(80, '_'));
  screen.WriteLine();
  screen.WriteLine(ScreenHeader);
  screen.WriteLine(std::string(80, '_'));
  for (int slot = firstSlot; slot < firstSlot + SlotsPerPage; ++slot) {
    ShowRow(app, week, slot);
    // Resets the pen after every row, shown or skipped. The blanks of a following reserved slot
    // are then written in this pen, not in the last row's colour.
    UsePen(app, {7, 0});
  }
  screen.WriteLine();
  UsePen(app, AnswerPen);
  screen.WriteLine("Press any key to continue");
  WaitForAnyKey(app);
}

void PrintRow(const App& app, ChosenWeek week, int slot, PrintJob& job) {
  const std::string& name = app.data.StockTable[slot];
  const float close = app.data.QuoteGrid[slot][week.column];
  if (close == 0 || name == EmptySlotMark) return;
  if (name == ReservedSlotMark) {
    job.WriteLine(std::string(79, ' '));
    return;
  }
  // The signals are evaluated only for slots that print a row; skipped and reserved slots cost no
  // evaluation.
  const SignalResult result = Evaluate(app, week, slot);
  job.TabTo(PaperNameCol);
  job.Write(name);
  job.TabTo(PaperNameTab);
  job.Write(SignalColumns(close, result, " "));
  job.WriteLine(result.verdict);
}

void PrintReport(App& app, ChosenWeek week) {
  BusyNotice(app, 11, 63, "Printing");
  UsePen(app, AnswerPen);
  PrintJob job;
  // Not spaced, so no empty lines follow the rules, unlike the stock summary; 78 matches the width
  // passed to EndPaperReport.
  StartPaperReport(job, "WEEKLY SUMMARY FOR WEEK ENDING " + app.data.WeekDates[week.column], PaperHeader, 78, false);
  // All slots go into one job, and it is delivered only after EndPaperReport has closed it.
  for (int slot = 1; slot <= MaxSlots; ++slot) PrintRow(app, week, slot, job);
  EndPaperReport(job, 78);
  app.dev.printer.Deliver(job.Text());
}

}  // namespace

void WeeklySummary(App& app, Output output) {
  const ChosenWeek week = AskWeek(app);
  if (output == Output::Screen) {
    ShowPage(app, week, 1);
    // The second page starts at slot 16, right after the first page's fifteen.
    ShowPage(app, week, 1 + SlotsPerPage);
  } else {
    // A printer failure shows its notice inside; either way the main menu follows.
    RunArmed(app, TrapHandler::PrinterTrap, [&] { PrintReport(app, week); });
  }
}

}  // namespace vhq
