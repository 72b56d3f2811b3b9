#pragma once
// The edits of a data set's tables. A stock and its 60 quotes, and a week's date and its 30
// quotes, always move together.
#include <cstddef>
#include <string_view>

#include "core/dataset.hpp"

namespace vhq {

// The longest name a user can type; a longer answer keeps its first characters.
constexpr std::size_t MaxTypedNameLength = 11;

// Moves every week of all 30 slots and of the dates one column toward week 1: week 1 is lost,
// week 60's quotes become 0 and its date stays until the new one is stored.
void RollWeekWindow(DataSet& data);

// A slot a new stock may take without destroying one: named "." or with an empty name.
bool IsFreeSlot(std::string_view name);

// Opens slot `slot` for a new stock: the stocks from `slot` up to the one before the first
// slot named "." (or slot 30) move one slot down, each with its quotes. A slot with an empty
// name moves like a stock, since only "." marks a slot no stock left. Slot `slot` keeps its
// old content until the new stock is stored over it. False, with nothing moved, while slot 30
// holds a stock: the move would push it off the list.
bool MakeRoomAtSlot(DataSet& data, int slot);

// A new stock in `slot`: the typed name cut to 11 characters, and no quote in any week.
void StoreNewStock(DataSet& data, int slot, std::string_view typedName);

// Removes the stock in `slot` with its quotes; the later stocks move up one slot and slot 30
// becomes "." with no quotes.
void RemoveStock(DataSet& data, int slot);

// A slot picked for renaming shows "NOT YET NAMED" instead of ".", and keeps it even when the
// user then leaves it unnamed.
void MarkPickedForRenaming(DataSet& data, int slot);

// A new name for `slot`, cut to 11 characters; its quotes stay.
void RenameSlot(DataSet& data, int slot, std::string_view typedName);

// Divides the quotes of `slot` in weeks `firstWeek` to `lastWeek` by `ratio`, each quotient
// rounded to single precision. A ratio that is not above 0, or so small that a quotient would
// overflow single precision, changes nothing and gives false.
bool AdjustQuotesForSplit(DataSet& data, int slot, int firstWeek, int lastWeek, float ratio);

}  // namespace vhq
