#include "entry/split_adjustment.hpp"

#include <optional>
#include <string>

#include "core/number_form.hpp"
#include "core/table_edits.hpp"
#include "core/typed_index.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

struct WeekRange {
  int first;
  int last;
};

// The stock list and the number of the stock to adjust, until it names a slot; 0 gives
// nothing, for the main menu.
std::optional<int> ChooseStockToAdjust(App& app) {
  for (;;) {
    StocksOnFileScreen(app, {14, 0}, {11, 0});
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    const float typed = AskNumber(app, "Enter the number of the stock to adjust: ");
    if (typed == 0) return std::nullopt;
    if (const std::optional<int> slot = NearestIndex(typed, 1, MaxSlots)) return slot;
  }
}

// Only Enter, N and n take the user back to the list; any other answer goes on.
bool ConfirmSelection(App& app, int slot) {
  static constexpr Item Question[] = {
      Text{21, 1, {13, 0}, "Split stock number:"},
      Text{21, 26, {10, 0}, "Stock name:"},
      Text{23, 1, {14, 0}, "Is this the selection you wish to work with (Y/[N])?"},
  };
  Draw(app, Question);
  UsePen(app, AnswerPen);
  WriteAt(app, 21, 20, PlainNumber(static_cast<float>(slot)));
  WriteAt(app, 21, 38, app.data.StockTable[slot]);
  const std::string answer = AskText(app, Prompt{{23, 54}, AnswerPen});
  return !(answer.empty() || answer == "N" || answer == "n");
}

// Below the stock's table, the first and the last week to adjust, each asked until it is 1 to
// 60; all again while the last lies before the first.
WeekRange AskWeekRange(App& app, int slot) {
  for (;;) {
    StockQuoteScreen(app, slot);
    UsePen(app, AnswerPen);
    std::optional<int> first;
    while (!first) {
      app.screen().WriteLine();
      first = TypedIndex(AskNumber(app, "Enter the beginning week number: "), 1, MaxWeeks);
    }
    app.screen().WriteLine();
    std::optional<int> last;
    while (!last) last = TypedIndex(AskNumber(app, "Enter the ending week number: "), 1, MaxWeeks);
    if (*last >= *first) return {*first, *last};
  }
}

float AskSplitRatio(App& app) {
  static constexpr Item Question[] = {
      Text{8, 1, {12, 0}, "Press [ENTER] to quit."},
      Text{10, 1, {10, 0}, "Please enter the split as a decimal."},
      Text{12, 1, {11, 0}, "For example, enter 1.5 for a 3 for 2 split or 2.0 if a 2 for 1."},
      Text{14, 1, {14, 0}, "Enter decimal here:"},
  };
  ClearScreen(app);
  Draw(app, Question);
  return AskNumber(app, Prompt{{14, 21}, AnswerPen});
}

}  // namespace

void AdjustForSplit(App& app) {
  for (;;) {
    const std::optional<int> slot = ChooseStockToAdjust(app);
    if (!slot) return;
    UsePen(app, {14, 0});
    if (app.data.StockTable[*slot] == ReservedSlotMark) {
      ShowNoStockNotice(app);
      return;
    }
    if (!ConfirmSelection(app, *slot)) continue;
    const WeekRange weeks = AskWeekRange(app, *slot);
    // Enter, 0 or a negative ratio leaves every quote as it was.
    if (!AdjustQuotesForSplit(app.data, *slot, weeks.first, weeks.last, AskSplitRatio(app))) return;
    StockQuoteScreen(app, *slot);
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    if (!AskYesNo(app, "Do you want to make other split adjustments (Y/[N])? ", false)) return;
  }
}

}  // namespace vhq
