#include "core/table_edits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vhq {
namespace {

// A stock's row as the user knows it: its name and its quotes of weeks 1 to 60.
struct StockRow {
  std::string name;
  std::vector<float> quotes;
  bool operator==(const StockRow&) const = default;
};

StockRow RowOf(const DataSet& data, int slot) {
  const auto& quotes = data.QuoteGrid[slot];
  return {data.StockTable[slot], std::vector<float>(quotes.begin() + 1, quotes.end())};
}

// Slot s named after `kinds`[s - 1] ('s' a stock "S" and s, '.' the empty-slot mark, '_' an
// empty name, '-' the reserved mark; slots past the end of `kinds` are '.'), with the quotes
// 100 s + w in every week w, so each row differs from every other, free ones included. Slot 0
// stays empty and without quotes.
DataSet Slots(std::string_view kinds) {
  DataSet data;
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    const char kind = static_cast<size_t>(slot) <= kinds.size() ? kinds[static_cast<size_t>(slot - 1)] : '.';
    std::string& name = data.StockTable[slot];
    if (kind == 's') name = "S" + std::to_string(slot);
    if (kind == '.') name = std::string(EmptySlotMark);
    if (kind == '-') name = std::string(ReservedSlotMark);
    for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[slot][week] = static_cast<float>(100 * slot + week);
  }
  for (int week = 1; week <= MaxWeeks; ++week) data.WeekDates[week] = "W" + std::to_string(week);
  return data;
}

// The rows expected in slots 1 to 30, one token for one or more slots: "n" is the row slot n
// held before, "a-b" the rows of slots a to b, "n:NAME" the quotes of slot n under NAME, and
// "." the empty-slot mark. Slot 0 held no quotes, so "0:NAME" is a row without quotes.
std::vector<StockRow> ExpectedRows(const DataSet& before, std::initializer_list<std::string_view> tokens) {
  std::vector<StockRow> rows;
  for (std::string_view token : tokens) {
    if (token == ".") {
      rows.push_back(RowOf(before, 0));
      rows.back().name = std::string(EmptySlotMark);
    } else if (size_t colon = token.find(':'); colon != std::string_view::npos) {
      rows.push_back(RowOf(before, std::stoi(std::string(token.substr(0, colon)))));
      rows.back().name = std::string(token.substr(colon + 1));
    } else {
      const size_t dash = token.find('-');
      const int first = std::stoi(std::string(token.substr(0, dash)));
      const int last = dash == std::string_view::npos ? first : std::stoi(std::string(token.substr(dash + 1)));
      for (int slot = first; slot <= last; ++slot) rows.push_back(RowOf(before, slot));
    }
  }
  return rows;
}

void InsertNew(DataSet& data, int slot, std::string_view name) {
  ASSERT_TRUE(MakeRoomAtSlot(data, slot));
  StoreNewStock(data, slot, name);
}

TEST(TableEdits, EachStockMovesWithItsQuotes) {
  struct Case {
    const char* what;
    std::string kinds;
    std::function<void(DataSet&)> edit;
    std::initializer_list<std::string_view> expected;
  };
  const std::string all(MaxSlots, 's');
  const Case cases[] = {
      {"insert at 3, slots 1 to 5 used",
       "sssss",
       [](DataSet& d) { InsertNew(d, 3, "NEW"); },
       {"1-2", "0:NEW", "3-5", "7-30"}},
      {"insert at 1 fills the free slot 2 only",
       "s.s",
       [](DataSet& d) { InsertNew(d, 1, "NEW"); },
       {"0:NEW", "1", "3-30"}},
      {"insert at a free slot moves nothing",
       "ss.s",
       [](DataSet& d) { InsertNew(d, 3, "NEW"); },
       {"1-2", "0:NEW", "4-30"}},
      {"an empty name moves like a stock",
       "ss_ss",
       [](DataSet& d) { InsertNew(d, 3, "NEW"); },
       {"1-2", "0:NEW", "3-5", "7-30"}},
      {"an empty name in slot 30 makes room for 29 stocks",
       std::string(29, 's') + "_",
       [](DataSet& d) { InsertNew(d, 1, "NEW"); },
       {"0:NEW", "1-29"}},
      {"insert at 30", "sssss", [](DataSet& d) { InsertNew(d, 30, "NEW"); }, {"1-29", "0:NEW"}},
      {"no room while slot 30 holds a stock, slot 12 free",
       "sssssssssss." + std::string(18, 's'),
       [](DataSet& d) { EXPECT_FALSE(MakeRoomAtSlot(d, 3)); },
       {"1-30"}},
      {"no room while slot 30 is reserved",
       std::string(29, '.') + "-",
       [](DataSet& d) { EXPECT_FALSE(MakeRoomAtSlot(d, 1)); },
       {"1-30"}},
      {"overwrite, the name cut to 11",
       "sssss",
       [](DataSet& d) { StoreNewStock(d, 4, "ABCDEFGHIJKLMN"); },
       {"1-3", "0:ABCDEFGHIJK", "5-30"}},
      {"delete 5 of 30", all, [](DataSet& d) { RemoveStock(d, 5); }, {"1-4", "6-30", "."}},
      {"delete 30", all, [](DataSet& d) { RemoveStock(d, 30); }, {"1-29", "."}},
      {"delete a free slot", "ss.ss", [](DataSet& d) { RemoveStock(d, 3); }, {"1-2", "4-30", "."}},
      {"rename, the name cut to 11",
       all,
       [](DataSet& d) { RenameSlot(d, 4, "ABCDEFGHIJKLMNO"); },
       {"1-3", "4:ABCDEFGHIJK", "5-30"}},
      {"rename to an empty name", all, [](DataSet& d) { RenameSlot(d, 4, ""); }, {"1-3", "4:", "5-30"}},
      {"a free slot picked for renaming",
       "ss.",
       [](DataSet& d) { MarkPickedForRenaming(d, 3); },
       {"1-2", "3:NOT YET NAMED", "4-30"}},
      {"a stock picked for renaming", "ss.", [](DataSet& d) { MarkPickedForRenaming(d, 2); }, {"1-30"}},
  };
  for (const Case& c : cases) {
    const DataSet before = Slots(c.kinds);
    DataSet after = before;
    c.edit(after);
    const std::vector<StockRow> expected = ExpectedRows(before, c.expected);
    ASSERT_EQ(expected.size(), static_cast<size_t>(MaxSlots)) << c.what;
    for (int slot = 1; slot <= MaxSlots; ++slot) {
      EXPECT_EQ(RowOf(after, slot), expected[static_cast<size_t>(slot - 1)]) << c.what << ", slot " << slot;
    }
    EXPECT_EQ(after.WeekDates, before.WeekDates) << c.what;
    EXPECT_EQ(RowOf(after, 0), RowOf(before, 0)) << c.what;
  }
}

TEST(TableEdits, SplitDividesOneStockOverItsWeekRange) {
  struct Case {
    const char* what;
    int first, last;
    float ratio;
    float quote;     // in every week of slot 7
    float adjusted;  // in the weeks of the range afterwards; 0 when the ratio is refused
  };
  const Case cases[] = {
      {"2 for 1", 1, 40, 2.0f, 12.25f, 6.125f},
      {"3 for 2", 1, 60, 1.5f, 45, 30},
      {"3 for 2, rounded to single precision", 1, 60, 1.5f, 10, 6.6666665f},
      {"one week", 10, 10, 2.0f, 8, 4},
      {"no quotes stay none", 5, 20, 2.0f, 0, 0},
      {"ratio 0", 1, 60, 0.0f, 12.25f, 0},
      {"negative ratio", 1, 60, -2.0f, 12.25f, 0},
      {"a ratio that would overflow a quote", 1, 60, 1e-38f, 12.25f, 0},
  };
  for (const Case& c : cases) {
    DataSet before = Slots(std::string(MaxSlots, 's'));
    for (int week = 1; week <= MaxWeeks; ++week) before.QuoteGrid[7][week] = c.quote;
    DataSet after = before;
    const bool refused = c.adjusted == 0 && c.quote != 0;
    EXPECT_EQ(AdjustQuotesForSplit(after, 7, c.first, c.last, c.ratio), !refused) << c.what;
    QuoteTable expected = before.QuoteGrid;
    if (!refused) {
      for (int week = c.first; week <= c.last; ++week) expected[7][week] = c.adjusted;
    }
    EXPECT_EQ(after.QuoteGrid, expected) << c.what;
    EXPECT_EQ(after.StockTable, before.StockTable) << c.what;
  }
}

TEST(TableEdits, FreeSlotsForANewStock) {
  EXPECT_TRUE(IsFreeSlot("."));
  EXPECT_TRUE(IsFreeSlot(""));
  EXPECT_FALSE(IsFreeSlot(ReservedSlotMark));
  EXPECT_FALSE(IsFreeSlot(" ."));
  EXPECT_FALSE(IsFreeSlot("NOT YET NAMED"));
}

}  // namespace
}  // namespace vhq
