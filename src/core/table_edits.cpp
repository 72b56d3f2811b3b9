/*
 * Edits the name and quote tables in place. CopyStock moves a stock's name and its weeks 1 to 60
 * as one row, and MakeRoomAtSlot and RemoveStock shift the list with it. Week 0 of a quote row is
 * never copied, cleared or rolled. Each edit that can refuse checks before it writes, so a refusal
 * leaves the tables as they were.
 */
#include "core/table_edits.hpp"

#include <algorithm>
#include <cmath>

namespace vhq {
namespace {

// A stock's row: its name and the quotes of weeks 1 to 60 (week 0 belongs to no week).
void CopyStock(DataSet& data, int from, int to) {
  data.StockTable[to] = data.StockTable[from];
  auto& source = data.QuoteGrid[from];
  std::copy(source.begin() + 1, source.end(), data.QuoteGrid[to].begin() + 1);
}

void ClearQuotes(DataSet& data, int slot) {
  std::fill(data.QuoteGrid[slot].begin() + 1, data.QuoteGrid[slot].end(), 0.0f);
}

std::string TypedName(std::string_view typed) { return std::string(typed.substr(0, MaxTypedNameLength)); }

}  // namespace

void RollWeekWindow(DataSet& data) {
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    auto& quotes = data.QuoteGrid[slot];
    // Ascending order reads week + 1 before it is overwritten; week 60 then gets 0.
    for (int week = 1; week < MaxWeeks; ++week) quotes[week] = quotes[week + 1];
    quotes[MaxWeeks] = 0;
  }
  WeekDateList& dates = data.WeekDates;
  for (int week = 1; week < MaxWeeks; ++week) dates[week] = dates[week + 1];
}

bool IsFreeSlot(std::string_view name) { return name == EmptySlotMark || name.empty(); }

bool MakeRoomAtSlot(DataSet& data, int slot) {
  if (!IsFreeSlot(data.StockTable[MaxSlots])) return false;
  int firstFree = slot;
  while (firstFree < MaxSlots && data.StockTable[firstFree] != EmptySlotMark) ++firstFree;
  // Copies run downward so each row is copied on before it is overwritten: with slot 3 and the
  // first "." in slot 5, row 4 goes to 5, then row 3 to 4. When `slot` itself holds ".", firstFree
  // equals slot and nothing moves.
  for (int from = firstFree - 1; from >= slot; --from) CopyStock(data, from, from + 1);
  return true;
}

void StoreNewStock(DataSet& data, int slot, std::string_view typedName) {
  ClearQuotes(data, slot);
  data.StockTable[slot] = TypedName(typedName);
}

void RemoveStock(DataSet& data, int slot) {
  // Copies run upward so each row is read before it is overwritten: removing slot 3 moves 4 to 3,
  // then 5 to 4, on up to 30 to 29.
  for (int to = slot; to < MaxSlots; ++to) CopyStock(data, to + 1, to);
  data.StockTable[MaxSlots] = std::string(EmptySlotMark);
  ClearQuotes(data, MaxSlots);
}

void MarkPickedForRenaming(DataSet& data, int slot) {
  if (data.StockTable[slot] == EmptySlotMark) data.StockTable[slot] = std::string(NotYetNamed);
}

void RenameSlot(DataSet& data, int slot, std::string_view typedName) { data.StockTable[slot] = TypedName(typedName); }

bool AdjustQuotesForSplit(DataSet& data, int slot, int firstWeek, int lastWeek, float ratio) {
  // The negated test also refuses a NaN ratio, for which every comparison is false.
  if (!(ratio > 0)) return false;
  auto& quotes = data.QuoteGrid[slot];
  // A ratio so small that a quotient overflows would store a quote no quotes file can hold.
  for (int week = firstWeek; week <= lastWeek; ++week) {
    if (!std::isfinite(quotes[week] / ratio)) return false;
  }
  // Reached only when every quotient is finite.
  for (int week = firstWeek; week <= lastWeek; ++week) quotes[week] /= ratio;
  return true;
}

}  // namespace vhq
