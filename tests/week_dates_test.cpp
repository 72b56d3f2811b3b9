/*
 * Tests the week-date screens: the three-column list of a data set's dates, the question whether
 * to add dates, and entry from a chosen start week up to week MaxWeeks. They also cover the
 * refusal message and key wait for a malformed date, and the separate AskNewWeekDate question.
 * Each test queues typed lines and keys in a ScriptedApp. When the script runs out the app throws
 * ProgramEnd, which tests use to stop on a screen and inspect it. Row and screen.At are one-based
 * here, and a Cell compares character, foreground and background.
 */
#include "entry/week_dates.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// The refusal texts are kept as constants so that expected rows can be built as leading spaces
// plus the message.
constexpr std::string_view NoSlash = "Please place a / between the day and month date";
constexpr std::string_view MonthRange = "The month date must be between 01 and 12";

// The first column matches the entry screen, where the MonthRange text follows 19 spaces on row 5
// and so starts at column 20. The second matches the AskNewWeekDate screen, where NoSlash starts
// at column 7 and MonthRange at 10. EmptyReply has 0 there because that question has no
// empty-reply rule.
TEST(RefusalColumnsOf, EachRuleHasItsPlaceOnBothScreens) {
  EXPECT_EQ(RefusalColumnsOf(DateRule::EmptyReply), (RefusalColumns{25, 0}));
  EXPECT_EQ(RefusalColumnsOf(DateRule::MonthDigits), (RefusalColumns{20, 10}));
  EXPECT_EQ(RefusalColumnsOf(DateRule::NoSlash), (RefusalColumns{17, 7}));
  EXPECT_EQ(RefusalColumnsOf(DateRule::MonthRange), (RefusalColumns{20, 10}));
  EXPECT_EQ(RefusalColumnsOf(DateRule::DayRange), (RefusalColumns{21, 11}));
  EXPECT_EQ(RefusalColumnsOf(DateRule::DayDigits), (RefusalColumns{21, 11}));
}

// A data set whose weeks 1 to 60 hold dates.
void FillDates(DataSet& data) {
  data.ActiveDataSet = "1";
  for (int week = 1; week <= MaxWeeks; ++week) {
    char date[8];
    // Week w gets month (w-1)/5+1 and day (w-1)%5*6+1. For example, week 1 gives 01/01, week 20
    // gives 04/25, week 57 gives 12/07, week 59 gives 12/19 and week 60 gives 12/25. The buffer of
    // 8 holds the five characters plus the terminator.
    std::snprintf(date, sizeof date, "%02d/%02d", (week - 1) / 5 + 1, (week - 1) % 5 * 6 + 1);
    data.WeekDates[week] = date;
  }
}

// The list puts weeks 1-20, 21-40 and 41-60 side by side on rows 3 to 22. Week 60, set to
// NoDateMark, shows as a dot.
TEST(ShowWeekDates, ListsTheDatesAndAsksWhetherToAdd) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillDates(run.app.data);
  run.app.data.WeekDates[60] = std::string(NoDateMark);
  run.keys.TypeLine("x");  // anything but Y or y goes to the main menu
  ShowWeekDates(run.app);
  EXPECT_EQ(run.Row(1), "These are the existing dates");
  EXPECT_EQ(run.Row(3), " 1   01/01          21   05/01          41   09/01");
  EXPECT_EQ(run.Row(22), " 20  04/25          40   08/25          60   .");
  EXPECT_EQ(run.Row(24), "Do you want to add new dates (Y/[N])? x");
  EXPECT_EQ(run.screen.At(1, 1).fg, 14);
  EXPECT_EQ(run.screen.At(3, 1), (Cell{' ', 12, 1}));
  EXPECT_EQ(run.screen.At(24, 1), (Cell{'D', 15, 0}));
  // No keys left shows that exactly the one answer line was read.
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  ExpectGoldenScreen(run.screen, "dates_list_color");
}

// The start week " 58 " is accepted despite its spaces. Weeks 58 and 59 are stored, and at week 60
// the last-entry notice appears; the script ends there.
TEST(EnterWeekDates, FromWeek58ToTheLastDateEntry) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillDates(run.app.data);
  for (const char* line : {"y", " 58 ", "12/01", "12/08"}) run.keys.TypeLine(line);
  EXPECT_THROW(ShowWeekDates(run.app), ProgramEnd);  // stopped at the date of week 60
  EXPECT_EQ(run.app.data.WeekDates[58], "12/01");
  EXPECT_EQ(run.app.data.WeekDates[59], "12/08");
  EXPECT_EQ(run.Row(5), std::string(25, ' ') + "THIS IS THE LAST DATE ENTRY");
  EXPECT_EQ(run.screen.At(5, 26), (Cell{'T', 15, 0}));
  EXPECT_EQ(run.Row(13).substr(21), "\xB0\xB0   WORKING ON WEEK NUMBER: 60   \xB0\xB0");
  EXPECT_EQ(run.screen.At(13, 51), (Cell{'6', 15, 1}));
  EXPECT_EQ(run.Row(15).substr(26, 15), "ENTER NEW DATE:");
  EXPECT_EQ(run.screen.CursorRow(), 15);
  // "ENTER NEW DATE:" spans columns 27 to 41, and the cursor waits at 43.
  EXPECT_EQ(run.screen.CursorCol(), 43);
  ExpectGoldenScreen(run.screen, "dates_entry_last_color");

  // The second run finishes weeks 58 to 60 and answers n. Week 57 keeps its FillDates value, and
  // the heading and question change wording after dates were added.
  ScriptedApp whole;
  FillDates(whole.app.data);
  for (const char* line : {"y", "58", "12/01", "12/08", "12/15", "n"}) whole.keys.TypeLine(line);
  ShowWeekDates(whole.app);
  EXPECT_EQ(whole.app.data.WeekDates[57], "12/07");
  EXPECT_EQ(whole.app.data.WeekDates[60], "12/15");
  EXPECT_EQ(whole.Row(1), "Here are the dates as they exist now");
  EXPECT_EQ(whole.Row(22), " 20  04/25          40   08/25          60   12/15");
  EXPECT_EQ(whole.Row(24), "Do you want to add more dates (Y/[N])? n");
  EXPECT_EQ(whole.keys.KeysLeft(), 0u);
}

// The month 13 is refused with the MonthRange message on row 5 at column 20, the key wait is shown
// on row 15, and week 59 keeps 12/19 from FillDates.
TEST(EnterWeekDates, ARefusedDateShowsItsMessageAndAsksTheSameWeekAgain) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillDates(run.app.data);
  for (const char* line : {"y", "59", "13/01"}) run.keys.TypeLine(line);
  EXPECT_THROW(ShowWeekDates(run.app), ProgramEnd);  // waiting for a key
  EXPECT_EQ(run.Row(5), std::string(19, ' ') + std::string(MonthRange));
  EXPECT_EQ(run.screen.At(5, 20), (Cell{'T', 15, 0}));
  EXPECT_EQ(run.Row(15).substr(26, 25), "Press any key to continue");
  EXPECT_EQ(run.screen.At(15, 27), (Cell{'P', 14, 1}));
  EXPECT_EQ(run.app.data.WeekDates[59], "12/19");

  // After the key the same week is asked on the old frame; the message is gone.
  ScriptedApp again;
  FillDates(again.app.data);
  // An empty reply is refused, and the F1 key then counts as the key that continues.
  for (const char* line : {"y", "59", ""}) again.keys.TypeLine(line);
  again.keys.Press(Key::Of(Key::Kind::Function, 1));
  EXPECT_THROW(ShowWeekDates(again.app), ProgramEnd);
  EXPECT_EQ(again.Row(5), "");
  EXPECT_EQ(again.Row(13).substr(26), "WORKING ON WEEK NUMBER: 59   \xB0\xB0");

  // After the refusal and the key, "10/205" is stored as its first five characters and "0A/15" is
  // stored as typed.
  ScriptedApp whole;
  FillDates(whole.app.data);
  for (const char* line : {"y", "59", ""}) whole.keys.TypeLine(line);
  whole.keys.Press(Key::Char('x'));
  for (const char* line : {"10/205", "0A/15", "n"}) whole.keys.TypeLine(line);
  ShowWeekDates(whole.app);
  EXPECT_EQ(whole.app.data.WeekDates[59], "10/20");
  EXPECT_EQ(whole.app.data.WeekDates[60], "0A/15");
  EXPECT_EQ(whole.keys.KeysLeft(), 0u);
}

// The quit reply is trimmed and taken in either case. It ends entry after week 57, leaving 58 at
// 12/13. The follow-up y starts a second pass at week 60.
TEST(EnterWeekDates, QuitKeepsTheDatesAlreadyAccepted) {
  for (const char* quit : {" q ", "Q"}) {
    ScriptedApp run;
    FillDates(run.app.data);
    for (const char* line : {"Y", "57", "12/01", quit, "y", "60", "12/31", "n"}) run.keys.TypeLine(line);
    ShowWeekDates(run.app);
    EXPECT_EQ(run.app.data.WeekDates[57], "12/01") << quit;
    EXPECT_EQ(run.app.data.WeekDates[58], "12/13") << quit;
    EXPECT_EQ(run.app.data.WeekDates[60], "12/31") << quit;
    EXPECT_EQ(run.Row(1), "Here are the dates as they exist now");
    EXPECT_EQ(run.keys.KeysLeft(), 0u);
  }
}

// A start week outside 1 to 60, empty, or not a whole number leaves every date unchanged and uses
// no further input.
TEST(EnterWeekDates, AStartWeekOutsideTheWindowGoesToTheMainMenu) {
  for (const char* start : {"61", "0", "-3", "", "12.5"}) {
    ScriptedApp run;
    FillDates(run.app.data);
    const WeekDateList before = run.app.data.WeekDates;
    run.keys.TypeLine("y");
    run.keys.TypeLine(start);
    ShowWeekDates(run.app);
    EXPECT_EQ(run.app.data.WeekDates, before) << start;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << start;
    // The question below the list on row 25 scrolled the list up.
    EXPECT_EQ(run.Row(22), "Do you want to add new dates (Y/[N])? y");
    EXPECT_EQ(run.Row(24), TrimTypedAnswer(std::string("Start at week number: ") + start));
  }
}

// The function returns the accepted date, or nullopt on quit. With no script it stops on the
// question, whose frame bytes are colour 11 on 3.
TEST(AskNewWeekDate, RefusesUntilADateOrQuit) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  EXPECT_THROW(AskNewWeekDate(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(12), "\xB0\xB0  Enter new date in format 10/20 or [Q] to quit:" + std::string(8, ' ') + "\xB0\xB0");
  EXPECT_EQ(run.screen.At(10, 1), (Cell{0xB0, 11, 3}));
  EXPECT_EQ(run.screen.At(12, 5), (Cell{'E', 15, 3}));
  ExpectGoldenScreen(run.screen, "dates_question_color");

  ScriptedApp refused;
  refused.UseColorMode("COLOR");
  refused.keys.TypeLine("");  // no empty-reply rule here
  EXPECT_THROW(AskNewWeekDate(refused.app), ProgramEnd);
  // The empty reply falls to the NoSlash rule, shown at column 7, the second value
  // RefusalColumnsOf gives NoSlash.
  EXPECT_EQ(refused.Row(8), std::string(6, ' ') + std::string(NoSlash));
  EXPECT_EQ(refused.screen.At(8, 7), (Cell{'P', 15, 0}));
  EXPECT_EQ(refused.Row(15).substr(17, 25), "Press any key to continue");
  EXPECT_EQ(refused.screen.At(15, 18), (Cell{'P', 14, 3}));

  // Each refused reply needs one key. "quit" is among the refused replies, so only a trimmed q
  // quits. "10/205" is then returned cut to "10/20".
  ScriptedApp accepted;
  for (const char* line : {"", "13/01", "quit"}) {
    accepted.keys.TypeLine(line);
    accepted.keys.Press(Key::Char('x'));  // after the message
  }
  accepted.keys.TypeLine("10/205");
  EXPECT_EQ(AskNewWeekDate(accepted.app), std::optional<std::string>("10/20"));
  EXPECT_EQ(accepted.keys.KeysLeft(), 0u);

  ScriptedApp quit;
  quit.keys.TypeLine(" q ");
  EXPECT_EQ(AskNewWeekDate(quit.app), std::nullopt);
}

// Without colour, every non-blank cell in the first 60 columns of the message, frame and question
// rows is 15 on 0. The MonthRange text starts at column 10.
TEST(AskNewWeekDate, MonochromeShowsBrightWhiteOnBlack) {
  ScriptedApp run;
  run.UseColorMode("NO COLOR");
  run.keys.TypeLine("13/01");
  EXPECT_THROW(AskNewWeekDate(run.app), ProgramEnd);
  for (int row : {8, 10, 12, 15}) {
    for (int col = 1; col <= 60; ++col) {
      const Cell& cell = run.screen.At(row, col);
      if (cell.ch != ' ') {
        EXPECT_EQ(cell, (Cell{cell.ch, 15, 0})) << row << "," << col;
      }
    }
  }
  EXPECT_EQ(run.Row(8), std::string(9, ' ') + std::string(MonthRange));
}

}  // namespace
}  // namespace vhq
