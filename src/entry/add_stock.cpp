#include "entry/add_stock.hpp"

#include <optional>
#include <string>

#include "core/table_edits.hpp"
#include "core/typed_index.hpp"
#include "entry/quote_editor.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

constexpr Pen Warning{12, 0};
// The name, the date and the typed quote of the history entry.
constexpr Pen QuoteField{15, 1};

// Making room would push the stock in slot 30 off the list, so the insert way stops here.
void ShowListIsFull(App& app) {
  static constexpr Item Notice[] = {
      Text{19, 1, Warning, "If you continue, you will destroy the data for"},
      Text{21, 1, Warning, "Please delete a stock or initialize a new data disk."},
      Text{23, 1, {14, 0}, "Press any key to continue"},
  };
  Draw(app, Notice);
  UsePen(app, AnswerPen);
  WriteAt(app, 19, 48, app.data.StockTable[MaxSlots]);
  WaitForAnyKey(app);
}

// Overwriting destroys the stock in `slot`, so only a typed YES goes on.
bool ConfirmOverwrite(App& app, int slot) {
  static constexpr Item Question[] = {
      Text{21, 1, Warning, "If you continue, you will destroy the data for"},
      Text{23, 1, Warning, "Type YES and press [ENTER] if you wish to do this: "},
      Text{23, 6, AnswerPen, "YES"},
      Text{23, 20, AnswerPen, "[ENTER]"},
  };
  Draw(app, Question);
  UsePen(app, {30, 0});
  WriteAt(app, 21, 48, app.data.StockTable[slot]);
  const std::string answer = AskText(app, Prompt{{23, 52}, AnswerPen});
  return answer == "YES" || answer == "yes";
}

// The slot the new stock takes, room made for it or its old stock given up; nothing when the
// main menu follows with nothing changed.
std::optional<int> ChooseNewStockSlot(App& app) {
  StocksOnFileScreen(app, AnswerPen, {11, 0}, " ");
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  const bool insert = AskYesNo(app, "Use a position currently occupied (Y/[N])? ", false);
  app.screen().WriteLine();
  const std::optional<int> slot = TypedIndex(AskNumber(app, "Enter stock at which number: "), 1, MaxSlots);
  if (!slot) return std::nullopt;
  if (insert) {
    if (MakeRoomAtSlot(app.data, *slot)) return slot;
    ShowListIsFull(app);
    return std::nullopt;
  }
  if (IsFreeSlot(app.data.StockTable[*slot]) || ConfirmOverwrite(app, *slot)) return slot;
  return std::nullopt;
}

// The week list and the start week, asked again until its date is confirmed; nothing for the
// main menu.
std::optional<int> AskStartWeek(App& app) {
  static constexpr Item Question[] = {
      Text{8, 1, {14, 0}, "The starting date you chose is:"},
      Text{11, 1, {11, 0}, "Is this the starting date you want ([Y]/N)?"},
  };
  for (;;) {
    ClearToBlack(app);
    WeekList(app, WeekChoiceLayout, {14, 1});
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    const std::optional<int> week =
        TypedIndex(AskNumber(app, "Enter the week number to begin data entry: "), 1, MaxWeeks);
    if (!week) return std::nullopt;
    ClearScreen(app);
    Draw(app, Question);
    UsePen(app, AnswerPen);
    WriteAt(app, 8, 33, app.data.WeekDates[*week]);
    app.screen().Locate(11, 45);
    const bool confirmed = AskYesNo(app, {}, true);
    ClearScreen(app);
    if (confirmed) return week;
  }
}

// One week's closing quote in the entry frame, which is drawn over the last week's.
float AskHistoryQuote(App& app, int slot, int week) {
  static constexpr Item Frame[] = {
      Box{8, 20, 41, 9, {10, 1}, Shade::Light},
      Text{10, 25, {10, 1}, "Stock name:"},
      Text{12, 25, {11, 1}, "Week ending date:"},
      Text{14, 25, {14, 1}, "Enter the closing quote:"},
  };
  if (week == MaxWeeks) {
    UsePen(app, {28, 0});
    WriteAt(app, 6, 26, "THIS IS THE LAST WEEKLY ENTRY");
  }
  Draw(app, Frame);
  UsePen(app, QuoteField);
  WriteAt(app, 10, 37, app.data.StockTable[slot]);
  WriteAt(app, 12, 43, app.data.WeekDates[week]);
  return AskNumber(app, Prompt{{14, 50}, QuoteField});
}

void BlankQuoteField(App& app) {
  UsePen(app, QuoteField);
  WriteAt(app, 14, 50, std::string(9, ' '));
}

}  // namespace

void AddStock(App& app) {
  const std::optional<int> slot = ChooseNewStockSlot(app);
  if (!slot) return;
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  StoreNewStock(app.data, *slot, AskText(app, "Enter new stock name: "));
  // An empty name leaves the slot free for the next stock.
  if (app.data.StockTable[*slot].empty()) return;
  EnterStockHistory(app, *slot);
}

void EnterStockHistory(App& app, int slot) {
  const std::optional<int> start = AskStartWeek(app);
  if (!start) return;
  for (int week = *start; week <= MaxWeeks; ++week) {
    const float quote = AskHistoryQuote(app, slot, week);
    app.data.QuoteGrid[slot][week] = quote;
    // No quote: the stock was not yet followed that week, nor after it.
    if (quote == 0) return;
    BlankQuoteField(app);
  }
  ListStockHistory(app, slot);
}

void ListStockHistory(App& app, int slot) {
  ClearToBlack(app);
  UsePen(app, {13, 0});
  app.screen().Locate(10, 20);
  if (!AskYesNo(app, "Do you want to see your data ([Y]/N)? ", true)) return;
  ClearScreen(app);
  UsePen(app, {11, 0});
  app.screen().WriteLine("Data for " + app.data.StockTable[slot]);
  app.screen().WriteLine();
  WeekQuoteTable(app, slot, HistoryQuoteLayout, {14, 0});
  UsePen(app, AnswerPen);
  app.screen().Locate(24, 1);
  if (AskYesNo(app, "Do you want to edit the data (Y/[N])? ", false)) EditStockWeeks(app, slot);
}

}  // namespace vhq
