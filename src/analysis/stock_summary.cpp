#include "analysis/stock_summary.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/report_rows.hpp"
#include "core/number_form.hpp"
#include "core/report_columns.hpp"
#include "core/signals.hpp"
#include "core/typed_index.hpp"
#include "platform/print_job.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

constexpr int ScreenWeeks = 19;
constexpr int PaperWeeks = 40;

constexpr std::string_view ScreenHeader =
    "DATE         CLOSE       4 WMA +     12 WMA +     30 WMA + |ABCDEF|BUY/SELL/HOLD";
constexpr std::string_view PaperHeader = "    DATE       CLOSE       4 WMA +     12 WMA +     30 WMA + |ABCDEF|SIGNAL";
constexpr std::string_view FieldLead = "  ";

// The stock list and the question until the reply is 0 or a slot number. 0 gives nothing.
std::optional<int> ChooseSlot(App& app, bool toPrinter) {
  ClearToBlack(app);
  UsePen(app, AnswerPen);
  app.screen().WriteLine("Stocks on File");
  app.screen().WriteLine();
  for (;;) {
    StocksOnFileList(app, {10, 0}, " ");
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    const float reply =
        AskNumber(app, toPrinter ? "Enter stock number or [0] for ALL stocks: " : "Enter stock number: ");
    UsePen(app, {14, 0});
    if (reply == 0) return std::nullopt;
    // A mistyped number shows the list again below, so the user keeps what was on the screen.
    if (const std::optional<int> slot = NearestIndex(reply, 1, MaxSlots)) return slot;
  }
}

// Every week of the slot as if it were the current one; the rows take the weeks they show.
SlotSignals EvaluateAllWeeks(const App& app, int slot) {
  return EvaluateSignalsOfAllWeeks(app.data.QuoteGrid, app.data.StockTable[slot], slot, app.config.Monochrome());
}

void ShowSummary(App& app, int slot) {
  ScreenModel& screen = app.screen();
  screen.Clear();
  screen.WriteLine("Individual summary of " + app.data.StockTable[slot]);
  screen.WriteLine(std::string(80, '_'));
  screen.WriteLine(ScreenHeader);
  const int last = LastWeekWithClose(app.data.QuoteGrid, slot);
  const SlotSignals signals = EvaluateAllWeeks(app, slot);
  for (int week = std::max(1, last - (ScreenWeeks - 1)); week <= last; ++week) {
    const SignalResult& result = signals[static_cast<size_t>(week)];
    UsePen(app, Steady(result.rowColor, 0));
    screen.Write(app.data.WeekDates[week]);
    screen.TabTo(8);
    screen.Write(SignalColumns(app.data.QuoteGrid[slot][week], result, FieldLead));
    WriteVerdict(app, result);
    screen.WriteLine();
  }
  UsePen(app, AnswerPen);
  screen.WriteLine("Press any key to continue");
  WaitForAnyKey(app);
}

void PrintSummary(App& app, int slot) {
  BusyNotice(app, 12, 59, "Printing");
  UsePen(app, AnswerPen);
  PrintJob job;
  StartPaperReport(job, "Individual summary of " + app.data.StockTable[slot], PaperHeader, 77, true);
  const int last = LastWeekWithClose(app.data.QuoteGrid, slot);
  const SlotSignals signals = EvaluateAllWeeks(app, slot);
  for (int week = std::max(1, last - (PaperWeeks - 1)); week <= last; ++week) {
    const float close = app.data.QuoteGrid[slot][week];
    if (!(close > 0)) continue;
    const SignalResult& result = signals[static_cast<size_t>(week)];
    job.TabTo(5);
    job.Write(app.data.WeekDates[week]);
    job.TabTo(10);
    job.Write(SignalColumns(close, result, FieldLead));
    job.WriteLine(result.verdict);
  }
  EndPaperReport(job, 77);
  app.dev.printer.Deliver(job.Text());
}

// Prints one stock under the printer trap; false when the printer failed and its notice has
// been shown.
bool PrintArmed(App& app, int slot) {
  bool printed = false;
  RunArmed(app, TrapHandler::PrinterTrap, [&] {
    PrintSummary(app, slot);
    printed = true;
  });
  return printed;
}

void PrintAllStocks(App& app) {
  UsePen(app, {12, 0});
  WriteAt(app, 19, 1, "You have chosen to printout all active reports.");
  WriteAt(app, 21, 1, "Are you sure you want to do this (Y/[N])? ");
  UsePen(app, AnswerPen);
  if (!IsYes(AskText(app))) return;
  // The run lasts while this loop does: the first empty slot ends it, and so does a printer
  // failure, after which the main menu follows and the next print is a single stock again.
  bool allStocksRun = true;
  for (int slot = 1; allStocksRun && slot <= MaxSlots; ++slot) {
    const std::string& name = app.data.StockTable[slot];
    if (name == EmptySlotMark) break;
    if (name == ReservedSlotMark) continue;
    allStocksRun = PrintArmed(app, slot);
  }
}

}  // namespace

void StockSummary(App& app, Output output) {
  const bool toPrinter = output == Output::Printer;
  const std::optional<int> slot = ChooseSlot(app, toPrinter);
  if (!slot) {
    if (toPrinter) PrintAllStocks(app);
    return;
  }
  if (app.data.StockTable[*slot] == ReservedSlotMark) {
    ShowNoStockNotice(app);
    return;
  }
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  if (toPrinter) {
    PrintArmed(app, *slot);
  } else {
    ShowSummary(app, *slot);
  }
}

}  // namespace vhq
