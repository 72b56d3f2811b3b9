/*
 * Corrects stored closing quotes in app.data.QuoteGrid along two paths from the Editor Menu. By
 * week, every slot not marked reserved gets one price screen for the chosen week. By stock, one
 * stock's table is shown and single weeks are edited until the user stops. Both paths write
 * through ReplaceQuote, so an answer of 0 never changes a quote. PickStock and EditStockWeeks
 * share EditOneStock, whose result decides whether the stock list is offered again.
 */
#include "entry/quote_editor.hpp"

#include <optional>
#include <string>

#include "core/number_form.hpp"
#include "core/typed_index.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

// An answer of 0 (Enter alone gives 0) keeps the quote: the editor cannot clear one.
bool ReplaceQuote(float& quote, float answer) {
  // Because 0 means keep, a quote can be set to any nonzero value, negative ones included, but
  // never back to 0.
  if (answer == 0) return false;
  quote = answer;
  return true;
}

constexpr Item EditorMenuFrame[] = {
    Box{.row = 8, .col = 20, .width = 39, .height = 9, .pen = {15, 1}, .shade = Shade::Light},
    Text{8, 32, {15, 1}, "[ Editor Menu ]"},
    Text{10, 23, {15, 1}, "(1) Quotes for any weekly summary"},
    Text{12, 23, {15, 1}, "(2) Quotes for a single stock"},
    Text{14, 23, {15, 1}, "(3) Exit to main menu"},
};

// Returns the raw reply; EditorMenu alone decides what each reply means.
std::string ShowEditorMenu(App& app) {
  ClearScreen(app);
  Draw(app, EditorMenuFrame);
  return AskText(app, Prompt{.at = {18, 20}, .pen = AnswerPen, .text = "Enter choice here: "});
}

// The stock list and the stock number; nothing when the main menu follows.
std::optional<int> ChooseStock(App& app) {
  UsePen(app, AnswerPen);
  ClearScreen(app);
  app.screen().WriteLine("Stocks Available");
  app.screen().WriteLine();
  StocksOnFileList(app, {10, 0});
  UsePen(app, AnswerPen);
  std::optional<int> slot;
  while (!slot) {
    app.screen().WriteLine();
    // TypedIndex yields nothing outside 0 to MaxSlots, so the question repeats until an in-range
    // number is typed.
    slot = TypedIndex(AskNumber(app, "Enter stock number: "), 0, MaxSlots);
  }
  UsePen(app, {14, 0});
  // A reserved slot shows a notice and returns nothing, which ends PickStock and so the editing
  // session.
  if (app.data.StockTable[*slot] == ReservedSlotMark) {
    ShowNoStockNotice(app);
    return std::nullopt;
  }
  return slot;
}

// The table of one stock and the week to edit; nothing for a week out of range.
std::optional<int> AskStockWeek(App& app, int slot) {
  StockQuoteScreen(app, slot);
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  // Nothing comes back for a week outside 1 to MaxWeeks, and EditOneStock treats that as leaving
  // for the main menu.
  std::optional<int> week = TypedIndex(AskNumber(app, "Edit which week number: "), 1, MaxWeeks);
  UsePen(app, {14, 0});
  ClearScreen(app);
  return week;
}

void EditOneQuote(App& app, int slot, int week) {
  ScreenModel& screen = app.screen();
  float& quote = app.data.QuoteGrid[slot][week];
  UsePen(app, {12, 0});
  WriteAt(app, 8, 1, "Week:" + PlainNumber(static_cast<float>(week)));
  screen.TabTo(15);
  screen.WriteLine("Date: " + app.data.WeekDates[week]);
  UsePen(app, {10, 0});
  screen.WriteLine();
  screen.WriteLine("Current quote: " + PlainNumber(quote));
  UsePen(app, {14, 0});
  screen.WriteLine();
  screen.WriteLine("Enter new price or press [ENTER] to retain current quote.");
  UsePen(app, {11, 0});
  screen.WriteLine();
  screen.WriteLine("Enter new price here:");
  // The two blank lines follow only a replaced quote.
  if (ReplaceQuote(quote, AskNumber(app, Prompt{.at = {14, 23}, .pen = AnswerPen}))) {
    screen.WriteLine();
    screen.WriteLine();
  }
}

// Edits of one stock until the user wants no more; true when other stocks are wanted next.
bool EditOneStock(App& app, int slot) {
  bool more = true;
  while (more) {
    std::optional<int> week = AskStockWeek(app, slot);
    // An out-of-range week returns false, so neither PickStock nor EditStockWeeks asks about other
    // stocks.
    if (!week) return false;
    EditOneQuote(app, slot, *week);
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    more = AskYesNo(app, "More edit on this stock (Y/[N]) ", false);
  }
  app.screen().WriteLine();
  return AskYesNo(app, "Edit data on other stocks (Y/[N]) ", false);
}

// One screen per stock of `week`: the name, the quote and the price question.
void EditQuoteOfSlot(App& app, int slot, int week) {
  float& quote = app.data.QuoteGrid[slot][week];
  UsePen(app, {12, 0});
  WriteInField(app, 8, 1, 11, app.data.StockTable[slot]);
  UsePen(app, {13, 0});
  WriteAt(app, 6, 1, "Press [ENTER] to retain the current quote.");
  UsePen(app, {14, 0});
  WriteInField(app, 10, 1, 16, "Price:");
  UsePen(app, {10, 0});
  WriteAt(app, 10, 8, PlainNumber(quote));
  const float answer = AskNumber(app, Prompt{.at = {12, 1}, .pen = AnswerPen, .text = "Enter new price: "});
  ClearScreen(app);
  ReplaceQuote(quote, answer);
}

}  // namespace

void EditorMenu(App& app) {
  for (;;) {
    const std::string choice = ShowEditorMenu(app);
    // An empty reply redraws the menu, and "1" comes back here after the week edit, while "2" and
    // every other non-empty reply end in the main menu.
    if (choice.empty()) continue;
    if (choice == "1") {
      EditWeekQuotes(app);
      continue;
    }
    if (choice == "2") PickStock(app);
    return;
  }
}

void PickStock(App& app) {
  // Each pass lists the stocks again; it ends on a reserved slot or when EditOneStock reports that
  // no other stocks are wanted.
  while (std::optional<int> slot = ChooseStock(app)) {
    if (!EditOneStock(app, *slot)) return;
  }
}

void EditStockWeeks(App& app, int slot) {
  if (EditOneStock(app, slot)) PickStock(app);
}

void EditWeekQuotes(App& app) {
  std::optional<int> week;
  while (!week) {
    ClearScreen(app);
    app.screen().WriteLine();
    WeekList(app, EditorWeekLayout, {11, 0});
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    week = TypedIndex(AskNumber(app, "Edit which weekly summary: "), 1, MaxWeeks);
  }
  ClearScreen(app);
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    // Only reserved slots are skipped here, so a slot marked empty still gets a price screen.
    if (app.data.StockTable[slot] != ReservedSlotMark) EditQuoteOfSlot(app, slot, *week);
  }
}

}  // namespace vhq
