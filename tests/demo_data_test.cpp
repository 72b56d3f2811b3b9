// The demo data set: every verdict shows in its newest week, and its data are what the
// program's own rules accept.
#include "demo/demo_data.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/signals.hpp"
#include "core/week_date.hpp"

namespace vhq {
namespace {

TEST(DemoData, EveryVerdictShowsInTheNewestWeek) {
  const DataSet data = DemoDataSet();
  std::set<std::string> verdicts;
  std::set<std::string> names;
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    // Empty slots are skipped, so only named stocks give a verdict.
    if (data.StockTable[slot] == EmptySlotMark) continue;
    names.insert(data.StockTable[slot]);
    verdicts.insert(EvaluateSignals(data.QuoteGrid, data.StockTable[slot], slot, MaxWeeks, false).verdict);
  }
  // Comparing whole sets also proves that no other verdict appears.
  EXPECT_EQ(verdicts, (std::set<std::string>{"BUY", "SELL", "HOLD", "WATCH LIST"}));
  EXPECT_TRUE(names.contains("+New Highs"));
  EXPECT_TRUE(names.contains("+New Lows"));
  EXPECT_GE(names.size(), 12u);
}

TEST(DemoData, DatesAndClosesAsTheProgramTakesThem) {
  const DataSet data = DemoDataSet();
  std::set<std::string> dates;
  for (int week = 1; week <= MaxWeeks; ++week) {
    // A result of nullopt means CheckWeekDate accepts the date.
    EXPECT_EQ(CheckWeekDate(data.WeekDates[week], true), std::nullopt) << data.WeekDates[week];
    dates.insert(data.WeekDates[week]);
  }
  // The set is as large as the week count only if no date repeats.
  EXPECT_EQ(dates.size(), static_cast<size_t>(MaxWeeks));
  EXPECT_EQ(data.WeekDates[MaxWeeks], "10/18");
  EXPECT_EQ(data.WeekDates[MaxWeeks - 1], "10/11");
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    const bool named = data.StockTable[slot] != EmptySlotMark;
    EXPECT_LE(data.StockTable[slot].size(), 11u);  // as a typed name
    for (int week = 1; week <= MaxWeeks; ++week) {
      // A named slot has a quote above zero in every week; an empty slot has none above zero.
      EXPECT_EQ(data.QuoteGrid[slot][week] > 0, named) << data.StockTable[slot] << " week " << week;
    }
  }
}

}  // namespace
}  // namespace vhq
