#include "entry/delete_stock.hpp"

#include <optional>
#include <string>

#include "core/number_form.hpp"
#include "core/table_edits.hpp"
#include "core/typed_index.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

enum class Confirmation { Yes, No, ShowListAgain };

// The stock list and the number of the stock to delete, asked below it until it is 0 to 30;
// nothing for the main menu.
std::optional<int> ChooseStockToDelete(App& app) {
  StocksOnFileScreen(app, {14, 0}, {11, 0});
  UsePen(app, AnswerPen);
  std::optional<int> slot;
  while (!slot) {
    app.screen().WriteLine();
    slot = TypedIndex(AskNumber(app, "Enter the number of the stock to be deleted: "), 0, MaxSlots);
  }
  if (*slot == 0) return std::nullopt;
  UsePen(app, {14, 0});
  if (app.data.StockTable[*slot] == ReservedSlotMark) {
    ShowReservedSlotNotice(app, "This selection should not be deleted.");
    return std::nullopt;
  }
  return slot;
}

// Enter, N or n leave; Y or y delete; any other answer shows the list again.
Confirmation ConfirmDeletion(App& app, int slot) {
  static constexpr Item Question[] = {
      Text{8, 1, {14, 0}, "You have chosen to delete stock number:"},
      Text{10, 1, {10, 0}, "The name of the stock you wish to delete is:"},
      Text{12, 1, {12, 0}, "IS THIS CORRECT (Y/[N])?"},
  };
  ClearScreen(app);
  Draw(app, Question);
  UsePen(app, AnswerPen);
  WriteAt(app, 8, 40, PlainNumber(static_cast<float>(slot)));
  WriteAt(app, 10, 46, app.data.StockTable[slot]);
  const std::string answer = AskText(app, Prompt{{12, 26}, AnswerPen});
  if (answer.empty() || answer == "N" || answer == "n") return Confirmation::No;
  return IsYes(answer) ? Confirmation::Yes : Confirmation::ShowListAgain;
}

// The name stays on the screen for five seconds, or until a key, before the stock goes.
void RemoveChosenStock(App& app, int slot) {
  UsePen(app, {31, 0});
  app.screen().WriteLine();
  app.screen().WriteLine("DELETING: " + app.data.StockTable[slot]);
  PauseSeconds(app, 5);
  RemoveStock(app.data, slot);
}

}  // namespace

void DeleteStock(App& app) {
  for (;;) {
    const std::optional<int> slot = ChooseStockToDelete(app);
    if (!slot) return;
    const Confirmation confirmation = ConfirmDeletion(app, *slot);
    if (confirmation == Confirmation::No) return;
    if (confirmation == Confirmation::ShowListAgain) continue;
    RemoveChosenStock(app, *slot);
    StocksOnFileScreen(app, {14, 0}, {10, 0});
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    if (!AskYesNo(app, "Do you wish to delete any other stocks (Y/[N])? ", false)) return;
  }
}

}  // namespace vhq
