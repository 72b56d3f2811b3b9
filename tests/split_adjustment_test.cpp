/*
 * Tests AdjustForSplit, the dialog that lists the stocks, takes a slot and its confirmation, asks
 * a beginning and an ending week and a split ratio, then divides that slot's quotes in those weeks
 * by the ratio and offers another adjustment. Each test fills the tables with FillFixture, scripts
 * the answers as lines, and checks the quote grid, the unread keys and the screen. A test whose
 * script stops early expects ProgramEnd, so it can inspect the screen at the question where the
 * keys ran out; golden screens pin whole layouts.
 */
#include "entry/split_adjustment.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/data_files.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "store/data_set_files.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// The slots of FillSlotsWithGaps with slot 7 named ACME at `quote` in every week; week w's
// date is "D" and w.
void FillFixture(DataSet& data, float quote = 12.25f) {
  // Slot 7 is empty in FillSlotsWithGaps. Here it gets a name and one flat quote so that every
  // division is exact, for example 12.25 / 2 = 6.125.
  testing::FillSlotsWithGaps(data);
  data.StockTable[7] = "ACME";
  for (int week = 1; week <= MaxWeeks; ++week) {
    data.QuoteGrid[7][week] = quote;
    data.WeekDates[week] = "D" + std::to_string(week);
  }
}

// The quotes of `before` with slot 7 at `adjusted` in weeks `first` to `last`.
QuoteTable Divided(const DataSet& before, int first, int last, float adjusted) {
  // The copy keeps every other slot and week, so a whole-grid comparison also proves nothing else
  // moved.
  QuoteTable quotes = before.QuoteGrid;
  for (int week = first; week <= last; ++week) quotes[7][week] = adjusted;
  return quotes;
}

TEST(AdjustForSplit, TwoForOneOnWeeks1To40) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  // The answers are slot 7, confirm, weeks 1 to 40, ratio 2. Weeks 41 to 60 stay at 12.25.
  run.TypeLines({"7", "y", "1", "40", "2"});
  EXPECT_THROW(AdjustForSplit(run.app), ProgramEnd);  // at "other split adjustments"
  EXPECT_EQ(run.app.data.QuoteGrid, Divided(before, 1, 40, 6.125f));
  EXPECT_EQ(run.app.data.StockTable, before.StockTable);
  // The result: the name, the table with the new quotes, the question.
  EXPECT_EQ(run.Row(1), "ACME");
  // The table runs in three columns of twenty weeks, so row 3 holds weeks 1, 21 and 41.
  EXPECT_EQ(run.Row(3), "  1 D1       6.125    21  D21       6.125    41  D41      12.250");
  EXPECT_EQ(run.Row(24), "Do you want to make other split adjustments (Y/[N])?");
  EXPECT_EQ(run.screen.At(3, 1), (Cell{' ', 14, 1}));
  ExpectGoldenScreen(run.screen, "split_result_color");
}

TEST(AdjustForSplit, ThreeForTwoIsSavedInSinglePrecision) {
  ScriptedApp run;
  FillFixture(run.app.data, 10);
  // This divides 10 by 1.5 in all 60 weeks; the final "n" declines another adjustment, so the call
  // returns.
  run.TypeLines({"7", "y", "1", "60", "1.5", "n"});
  AdjustForSplit(run.app);
  EXPECT_EQ(run.app.data.QuoteGrid[7][60], 6.6666665f);  // the single nearest to 20 / 3
  WriteDataSetFiles(run.files, 1, run.app.data);
  const std::string quotes = run.files.ReadFile(QuotesFileName(1));
  // Line 30 (w - 1) + s holds slot s of week w.
  const size_t week1Slot7 = [&] {
    size_t at = 0;
    for (int line = 1; line < 7; ++line) at = quotes.find('\n', at) + 1;
    return at;
  }();
  // A quote is written as a blank, six decimals, a blank and CR LF: 12 characters.
  EXPECT_EQ(quotes.substr(week1Slot7, 12), " 6.666667 \r\n");
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(AdjustForSplit, TheWeekRangeIsAskedUntilItHolds) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> weeks;
    int first, last;
  };
  const Case cases[] = {
      {"one week", {"10", "10"}, 10, 10},
      {"ending before beginning asks both again", {"30", "20", "10", "12"}, 10, 12},
      {"a beginning of 0, 61 or 2.5 is asked again", {"0", "61", "2.5", "5", "6"}, 5, 6},
      {"an ending of 61 is asked again", {"5", "61", "6"}, 5, 6},
  };
  for (const Case& c : cases) {
    ScriptedApp run;
    FillFixture(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({"7", "x"});  // any answer but N goes on
    run.TypeLines(c.weeks);
    // Ratio 2, then "n" to stop.
    run.TypeLines({"2", "n"});
    AdjustForSplit(run.app);
    EXPECT_EQ(run.app.data.QuoteGrid, Divided(before, c.first, c.last, 6.125f)) << c.what;
    // No keys left means every re-asked week took exactly one scripted answer: no extra question
    // was asked and none was skipped.
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << c.what;
  }

  ScriptedApp asked;
  asked.UseColorMode("COLOR");
  FillFixture(asked.app.data);
  // "0" is rejected, "30" is taken as the beginning, and the keys run out at the ending week.
  asked.TypeLines({"7", "y", "0", "30"});
  EXPECT_THROW(AdjustForSplit(asked.app), ProgramEnd);  // at the ending week
  // Below the table the questions run past row 25, and the screen scrolls up.
  EXPECT_EQ(asked.Row(1), "  2 D2      12.250    22  D22      12.250    42  D42      12.250");
  // The table row of week 2 now heads the screen, so the rows above it have scrolled off.
  EXPECT_EQ(asked.Row(21), "Enter the beginning week number: 0");
  EXPECT_EQ(asked.Row(23), "Enter the beginning week number: 30");
  EXPECT_EQ(asked.Row(25), "Enter the ending week number:");
  ExpectGoldenScreen(asked.screen, "split_weeks_color");
}

TEST(AdjustForSplit, NoRatioChangesNothing) {
  // An empty, zero or negative ratio makes the call return right after the ratio, with no question
  // about other adjustments; otherwise the five lines would run out and throw.
  for (const char* ratio : {"", "0", "-2"}) {
    ScriptedApp run;
    FillFixture(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({"7", "y", "1", "60", ratio});
    AdjustForSplit(run.app);
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << ratio;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << ratio;
  }

  ScriptedApp shown;
  shown.UseColorMode("COLOR");
  FillFixture(shown.app.data);
  shown.TypeLines({"7", "y", "1", "60"});
  EXPECT_THROW(AdjustForSplit(shown.app), ProgramEnd);
  EXPECT_EQ(shown.Row(8), "Press [ENTER] to quit.");
  EXPECT_EQ(shown.Row(10), "Please enter the split as a decimal.");
  EXPECT_EQ(shown.Row(12), "For example, enter 1.5 for a 3 for 2 split or 2.0 if a 2 for 1.");
  EXPECT_EQ(shown.Row(14), "Enter decimal here:");
  // The help lines are 12, 10, 11 and 14 on 0, and the cursor waits after the 20-character "Enter
  // decimal here: ".
  EXPECT_EQ(shown.screen.At(8, 1), (Cell{'P', 12, 0}));
  EXPECT_EQ(shown.screen.At(10, 1), (Cell{'P', 10, 0}));
  EXPECT_EQ(shown.screen.At(12, 1), (Cell{'F', 11, 0}));
  EXPECT_EQ(shown.screen.At(14, 1), (Cell{'E', 14, 0}));
  EXPECT_EQ(shown.screen.CursorCol(), 21);
}

TEST(AdjustForSplit, ChoosingTheStock) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  run.TypeLines({"7"});
  EXPECT_THROW(AdjustForSplit(run.app), ProgramEnd);  // at the confirmation
  EXPECT_EQ(run.Row(1), "Stocks on File");
  EXPECT_EQ(run.Row(19), "Enter the number of the stock to adjust: 7");
  // The number is in column 21 in 15, "Stock name:" starts at column 26 in 10, and the name is in
  // column 38 in 15.
  EXPECT_EQ(run.Row(21), "Split stock number: 7    Stock name: ACME");
  EXPECT_EQ(run.Row(23), "Is this the selection you wish to work with (Y/[N])?");
  EXPECT_EQ(run.screen.At(1, 1), (Cell{'S', 14, 0}));
  EXPECT_EQ(run.screen.At(3, 2), (Cell{'1', 11, 0}));
  EXPECT_EQ(run.screen.At(21, 1), (Cell{'S', 13, 0}));
  EXPECT_EQ(run.screen.At(21, 21), (Cell{'7', 15, 0}));
  EXPECT_EQ(run.screen.At(21, 26), (Cell{'S', 10, 0}));
  EXPECT_EQ(run.screen.At(21, 38), (Cell{'A', 15, 0}));
  EXPECT_EQ(run.screen.At(23, 1), (Cell{'I', 14, 0}));
  // The 52-character question and its blank fill columns 1 to 53.
  EXPECT_EQ(run.screen.CursorCol(), 54);
  ExpectGoldenScreen(run.screen, "split_choice_color");

  struct Case {
    const char* what;
    std::initializer_list<const char*> answers;
  };
  const Case cases[] = {
      {"0 goes to the main menu", {"0"}},
      {"31, 0.4 and 30.6 show the list again", {"31", "0.4", "30.6", ""}},
      {"N and Enter at the confirmation show the list again", {"7", "N", "7", "", "0"}},
      {"an empty slot may be chosen", {"3", "n", "0"}},
  };
  for (const Case& c : cases) {
    ScriptedApp again;
    FillFixture(again.app.data);
    const DataSet before = again.app.data;
    again.TypeLines(c.answers);
    AdjustForSplit(again.app);
    EXPECT_EQ(again.app.data.QuoteGrid, before.QuoteGrid) << c.what;
    EXPECT_EQ(again.keys.KeysLeft(), 0u) << c.what;
  }
}

TEST(AdjustForSplit, AFractionNamesTheNearestSlotHalvesTheEvenOne) {
  struct Case {
    const char* typed;
    int slot;
  };
  // 7.4 gives 7, while 6.5 and 7.5 go to the even neighbours 6 and 8.
  for (const Case c : {Case{"7.4", 7}, Case{"6.5", 6}, Case{"7.5", 8}}) {
    ScriptedApp run;
    FillFixture(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({c.typed, "y", "1", "60", "2", "n"});
    AdjustForSplit(run.app);
    QuoteTable expected = before.QuoteGrid;
    // Halving all 60 weeks of the chosen slot; slot 6 in week 1 holds 601, which becomes 300.5.
    for (int week = 1; week <= MaxWeeks; ++week) expected[c.slot][week] = before.QuoteGrid[c.slot][week] / 2;
    EXPECT_EQ(run.app.data.QuoteGrid, expected) << c.typed;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << c.typed;
  }
}

TEST(AdjustForSplit, AReservedSlotHoldsNoStock) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  run.TypeLines({"5"});
  // The reserved slot brings a notice instead of the confirmation, and 'k' is the key that
  // dismisses it.
  run.keys.Press(Key::Char('k'));
  AdjustForSplit(run.app);
  EXPECT_EQ(run.Row(21), "This selection holds no stock or data.");
  EXPECT_EQ(run.Row(23), "Press any key to continue.");
  EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(AdjustForSplit, AnotherAdjustmentStartsAgain) {
  ScriptedApp run;
  FillFixture(run.app.data);
  run.app.data.StockTable[8] = "BOLT";
  const DataSet before = run.app.data;
  // The second round adjusts slot 8 (quotes 800 + w) for week 60 only, with ratio 4, after "Y"
  // restarts from the stock choice.
  run.TypeLines({"7", "y", "1", "60", "2", "Y", "8", "y", "60", "60", "4", "n"});
  AdjustForSplit(run.app);
  QuoteTable expected = Divided(before, 1, 60, 6.125f);
  expected[8][60] = 215;  // 860 / 4
  EXPECT_EQ(run.app.data.QuoteGrid, expected);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vhq
