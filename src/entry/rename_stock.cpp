#include "entry/rename_stock.hpp"

#include <optional>
#include <string>

#include "core/table_edits.hpp"
#include "core/typed_index.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"

namespace vhq {
namespace {

// The stock list and the number of the stock to rename; nothing for the main menu.
std::optional<int> ChooseStockToRename(App& app) {
  StocksOnFileScreen(app, {14, 0}, {11, 0});
  UsePen(app, AnswerPen);
  app.screen().WriteLine();
  const std::optional<int> slot = NearestIndex(AskNumber(app, "Rename the stock at which number: "), 1, MaxSlots);
  if (!slot) return std::nullopt;
  UsePen(app, {14, 0});
  if (app.data.StockTable[*slot] == ReservedSlotMark) {
    ShowReservedSlotNotice(app, "This selection should not be renamed.");
    return std::nullopt;
  }
  return slot;
}

// Shows the chosen stock and asks whether it is the one; a free slot shows, and keeps,
// "NOT YET NAMED".
bool ConfirmRenaming(App& app, int slot) {
  static constexpr Item Question[] = {
      Text{8, 1, {14, 0}, "The stock you have chosen to rename is:"},
      Text{11, 1, {11, 0}, "Is this the stock you want to rename (Y/[N])?"},
  };
  ClearScreen(app);
  Draw(app, Question);
  MarkPickedForRenaming(app.data, slot);
  UsePen(app, AnswerPen);
  WriteAt(app, 8, 41, app.data.StockTable[slot]);
  return IsYes(AskText(app, Prompt{{11, 47}, AnswerPen}));
}

}  // namespace

void RenameStock(App& app) {
  for (;;) {
    const std::optional<int> slot = ChooseStockToRename(app);
    if (!slot || !ConfirmRenaming(app, *slot)) return;
    UsePen(app, {10, 0});
    WriteAt(app, 14, 1, "Enter the new stock name:");
    RenameSlot(app.data, *slot, AskText(app, Prompt{{14, 27}, AnswerPen}));
    StocksOnFileScreen(app, {14, 0}, {10, 0});
    UsePen(app, AnswerPen);
    app.screen().WriteLine();
    if (!AskYesNo(app, "Do you want to rename any other stocks (Y/[N])? ", false)) return;
  }
}

}  // namespace vhq
