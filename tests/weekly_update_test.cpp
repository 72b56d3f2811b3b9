/*
 * Drives the weekly quote update through scripted keys and checks the week list screen, the roll
 * of the 60-week window for week 61, the overwriting of a week that already has a date, quitting
 * after the roll, refused week numbers and the look of the reply field. FillFixture gives every
 * week its own date, so a roll shows as each date moving down one week. Each test builds a fresh
 * ScriptedApp and fills it. It types the replies in the order they are asked, then compares the
 * data set with a copy taken before the run.
 */
#include "entry/weekly_update.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// The slots of FillSlotsWithGaps with slots 1 and 2 named ALPHA and BETA; every week has a date.
void FillFixture(DataSet& data) {
  testing::FillSlotsWithGaps(data);
  data.StockTable[1] = "ALPHA";
  data.StockTable[2] = "BETA";
  for (int week = 1; week <= MaxWeeks; ++week) {
    // Eight bytes hold the five characters of "MM/DD" and the terminator.
    char date[8];
    // Week w gets month (w-1)/5+1 and day (w-1)%5*6+1. Week 1 is 01/01, week 20 is 04/25, week 21
    // is 05/01 and week 60 is 12/25, which are the dates the list test expects.
    std::snprintf(date, sizeof date, "%02d/%02d", (week - 1) / 5 + 1, (week - 1) % 5 * 6 + 1);
    data.WeekDates[week] = date;
  }
}

TEST(WeeklyUpdate, WeekListWithTheNewWeekLine) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  // No reply is scripted, so the run ends waiting at the week prompt.
  EXPECT_THROW(WeeklyUpdate(run.app), ProgramEnd);  // waiting for the week number
  EXPECT_EQ(run.Row(1), " 1  01/01                21  05/01                41  09/01");
  EXPECT_EQ(run.Row(20), " 20 04/25                40  08/25                60  12/25");
  // Row 21 holds only the extra choice 61, indented past the first two columns by 49 blanks.
  EXPECT_EQ(run.Row(21), std::string(49, ' ') + " 61  NEW WEEK");
  EXPECT_EQ(run.Row(23), "Enter week number:");
  EXPECT_EQ(run.screen.At(1, 63), (Cell{' ', 13, 1}));
  EXPECT_EQ(run.screen.At(21, 50), (Cell{' ', 14, 3}));
  EXPECT_EQ(run.screen.At(21, 63), (Cell{' ', 14, 3}));
  EXPECT_EQ(run.screen.At(23, 1), (Cell{'E', 15, 0}));
  ExpectGoldenScreen(run.screen, "weekly_update_weeks_color");
}

TEST(WeeklyUpdate, NewWeekRollsTheWindowAndFillsWeek60) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  // Asked in turn: slots 1, 2, 4 and 6; -1 for slot 6 ends the walk.
  run.TypeLines({"61", "10/27", "11.5", "", "12.25", "-1"});
  WeeklyUpdate(run.app);
  const DataSet& data = run.app.data;

  // After the roll, new week w holds old week w+1. Week 59 therefore holds old week 60's date
  // 12/25, and week 60 holds the typed date.
  for (int week = 1; week < MaxWeeks; ++week) EXPECT_EQ(data.WeekDates[week], before.WeekDates[week + 1]) << week;
  EXPECT_EQ(data.WeekDates[59], "12/25");
  EXPECT_EQ(data.WeekDates[60], "10/27");
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    for (int week = 1; week < MaxWeeks; ++week) {
      // ASSERT stops at the first mismatch instead of reporting up to 30 times 59 failures.
      ASSERT_EQ(data.QuoteGrid[slot][week], before.QuoteGrid[slot][week + 1]) << slot << "," << week;
    }
  }
  // Index 0 is slot 0, which stays 0.
  const float week60[MaxSlots + 1] = {0, 11.5f, 0, 0, 12.25f, 1};  // slots 6 to 30: 0 after the roll
  for (int slot = 0; slot <= MaxSlots; ++slot) {
    EXPECT_EQ(data.QuoteGrid[slot][60], slot <= 5 ? week60[slot] : 0.0f) << slot;
  }
  // Row 0 of QuoteGrid and WeekDates[0] are outside the window and must not move, and the stock
  // names must not change either.
  EXPECT_EQ(data.QuoteGrid[0], before.QuoteGrid[0]);
  EXPECT_EQ(data.WeekDates[0], before.WeekDates[0]);
  EXPECT_EQ(data.StockTable, before.StockTable);

  EXPECT_EQ(run.Row(12).substr(4, 52), "Updating data for week ending: 10/27" + std::string(16, ' '));
  EXPECT_EQ(run.Row(14).substr(4, 37), "That concludes this week's entries...");
  EXPECT_EQ(run.screen.At(14, 5), (Cell{'T', 0, 3}));
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  // The scripted clock ran the whole pause, because no key was left to end it.
  EXPECT_EQ(run.keys.Now(), 5);  // the five-second pause ran out
}

// Week 12 already has a date, so it is overwritten in place without a roll.
TEST(WeeklyUpdate, AFilledWeekIsOverwrittenInSlotOrder) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  // Slots 3 and 7 are not asked and keep their quote; slot 5 gets 1 without a question.
  const int asked[] = {1,  2,  4,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                       18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  // Because "abc" is refused, the first of the lines typed next still answers slot 1.
  run.TypeLines({"12", "03/07", "abc"});  // not a number: the same stock is asked again
  // Slot s gets s.5, so a close stored in the wrong slot shows up.
  for (int slot : asked) run.keys.TypeLine(std::to_string(slot) + ".5");
  // The 'm' arrives at scripted time 2, during the closing pause.
  run.keys.PressAfter(2, Key::Char('m'));
  WeeklyUpdate(run.app);

  const DataSet& data = run.app.data;
  for (int slot : asked) EXPECT_EQ(data.QuoteGrid[slot][12], slot + 0.5f) << slot;
  // Slots 3 and 7 keep the values they held before the run.
  EXPECT_EQ(data.QuoteGrid[3][12], 312);
  EXPECT_EQ(data.QuoteGrid[7][12], 712);
  EXPECT_EQ(data.QuoteGrid[5][12], 1);
  EXPECT_EQ(data.WeekDates[12], "03/07");
  // Nothing else moved.
  DataSet expected = before;
  // Only week 12's column and its date may differ from the copy.
  for (int slot = 1; slot <= MaxSlots; ++slot) expected.QuoteGrid[slot][12] = data.QuoteGrid[slot][12];
  expected.WeekDates[12] = "03/07";
  EXPECT_EQ(data.QuoteGrid, expected.QuoteGrid);
  EXPECT_EQ(data.WeekDates, expected.WeekDates);
  // A key ends the pause early and stays waiting for the main menu.
  EXPECT_EQ(run.keys.Now(), 2);
  EXPECT_EQ(run.keys.KeysLeft(), 1u);
}

TEST(WeeklyUpdate, QuittingAtTheDateAfterTheRollKeepsTheWindowRolled) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  // " q " at the date prompt quits after the roll has happened. Week 60 keeps its old date, and
  // every slot of week 60 is left at 0.
  run.TypeLines({"61", " q "});
  WeeklyUpdate(run.app);
  const DataSet& data = run.app.data;
  EXPECT_EQ(data.WeekDates[1], before.WeekDates[2]);
  EXPECT_EQ(data.WeekDates[59], before.WeekDates[60]);
  EXPECT_EQ(data.WeekDates[60], before.WeekDates[60]);
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    EXPECT_EQ(data.QuoteGrid[slot][59], before.QuoteGrid[slot][60]) << slot;
    EXPECT_EQ(data.QuoteGrid[slot][60], 0) << slot;
  }
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(WeeklyUpdate, AWeekOutsideOneTo61ChangesNothing) {
  // Each of these replies is refused: out of range, empty or fractional. The update returns
  // without asking more, so only the week line is read.
  for (const char* week : {"0", "62", "-1", "", "12.5", "60.5"}) {
    ScriptedApp run;
    FillFixture(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({week});
    WeeklyUpdate(run.app);
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << week;
    EXPECT_EQ(run.app.data.WeekDates, before.WeekDates) << week;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << week;
  }
}

TEST(EnterWeekQuotes, TheReplyFieldIsBlankedInColourOnly) {
  struct Case {
    const char* mode;
    std::string field;
    int fieldFg, fieldBg;
  };
  // In colour the field after "Closing Quote:" is blanked to 15 spaces on background 3. Without
  // colour, the previous reply "123.5" stays visible on background 0.
  for (const Case& c : {Case{"COLOR", std::string(15, ' '), 15, 3}, Case{"NO COLOR", "123.5", 15, 0}}) {
    ScriptedApp run;
    run.UseColorMode(c.mode);
    FillFixture(run.app.data);
    run.TypeLines({"12", "03/07", "123.5"});
    // The run ends while asking the second stock, BETA.
    EXPECT_THROW(WeeklyUpdate(run.app), ProgramEnd);  // asking the second stock
    EXPECT_EQ(run.Row(14).substr(4, 28), "BETA          Closing Quote:") << c.mode;
    EXPECT_EQ(run.Row(14).substr(33, c.field.size()), c.field) << c.mode;
    EXPECT_EQ(run.screen.At(14, 34).fg, c.fieldFg) << c.mode;
    EXPECT_EQ(run.screen.At(14, 34).bg, c.fieldBg) << c.mode;
    // The first stock's reply is stored before the second question is asked.
    EXPECT_EQ(run.app.data.QuoteGrid[1][12], 123.5f) << c.mode;
    if (std::string(c.mode) == "COLOR") ExpectGoldenScreen(run.screen, "weekly_update_quote_color");
  }
}

}  // namespace
}  // namespace vhq
