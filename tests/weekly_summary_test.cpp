// The weekly summary: the week prompt, both screen pages cell for cell, and the printed report
// byte for byte.
#include "analysis/weekly_summary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/analysis_fixture.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenPrintJob;
using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// Each test starts from the report fixture with data set 1 active in colour mode. Tests that need
// another data set or mode change it before running the summary.
class WeeklySummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.UseColorMode("COLOR");
    testing::FillReportFixture(s.app.data);
    s.app.data.ActiveDataSet = "1";
  }
  // Runs the summary on the screen for `week` with `keys` key presses after it; a run that
  // needs more keys stops at the screen that waits for one.
  void ShowUntilKeysRunOut(const std::string& week, int keys) {
    // The week is typed before any space is pressed, because the summary reads the week prompt
    // first.
    s.keys.TypeLine(week);
    for (int i = 0; i < keys; ++i) s.keys.Press(Key::Char(' '));
    // ProgramEnd is expected because the scripted keys run out while the summary still waits. With
    // 0 keys the run stops on page one, and with 1 on page two.
    EXPECT_THROW(WeeklySummary(s.app, Output::Screen), ProgramEnd);
  }
  int Fg(int row, int col) const { return s.screen.At(row, col).fg; }

  ScriptedApp s;
};

TEST_F(WeeklySummaryTest, WeekPromptListsThreeColumnsAndRedrawsOutOfRange) {
  // 61 and 0.5 are the two out-of-range answers. "1,2" is instead answered with "Redo from start",
  // and the script then runs out at the fourth prompt.
  s.keys.TypeLine("61");
  s.keys.TypeLine("0.5");
  s.keys.TypeLine("1,2");
  EXPECT_THROW(WeeklySummary(s.app, Output::Screen), ProgramEnd);
  // Out of range twice: the list is drawn afresh each time, so only the refused comma shows.
  EXPECT_EQ(s.Row(1), " 1  01/05           21  05/25           41  10/12");
  EXPECT_EQ(s.Row(20), " 20 05/18           40  10/05           60  02/22");
  EXPECT_EQ(s.Row(21), "");
  EXPECT_EQ(s.Row(22), "Enter week number desired: 1,2");
  EXPECT_EQ(s.Row(23), "Redo from start");
  EXPECT_EQ(s.Row(24), "Enter week number desired:");
  // The list is white on blue up to the blank after its last date, and black after it.
  EXPECT_EQ(s.screen.At(1, 50), (Cell{' ', 15, 1}));
  // Column 51 lies past the list's width, so it shows background 0.
  EXPECT_EQ(s.screen.At(1, 51), (Cell{' ', 0, 0}));
  // The prompt row has foreground 15 but background 0, unlike the list above it.
  EXPECT_EQ(s.screen.At(22, 1), (Cell{'E', 15, 0}));
}

// Week 40 covers the verdicts HOLD, BUY, SELL, WATCH LIST and "." and the reserved blank slot. It
// also has a close too wide for its column, marked "%"; a name too long for its column, whose
// figures move to the next row; and a young stock whose longer averages show 0.000 with "." marks.
TEST_F(WeeklySummaryTest, PageOneShowsEveryKindOfRow) {
  ShowUntilKeysRunOut("40", 0);
  // The golden screen is compared first; the row checks below then show which row differs.
  ExpectGoldenScreen(s.screen, "analysis_weekly_page1");
  const std::vector<std::string> rows = {
      " WEEKLY SUMMARY FOR WEEK ENDING 10/05",
      std::string(80, '_'),
      "",
      "STOCK           CLOSE      4 WMA +    12 WMA +    30 WMA + |ABCDEF|BUY/SELL/HOLD",
      std::string(80, '_'),
      "ACME           10.000     10.000 +    10.000 -    10.000 - |+-----|HOLD",
      "BOLT           40.000     38.500 +    34.500 +    25.500 + |++++++|BUY",
      "CRANE          60.000     61.500 -    65.500 -    74.500 - |------|SELL",
      "DELTA           8.800      9.700 -     9.900 -     9.960 - |------|WATCH LIST",
      "",  // the reserved slot: 79 blanks
      "BIGCO       %100000.000  99999.250 + 99999.086 + 99999.031 + |++++++|BUY",
      "A VERY LONG NAME",
      "               20.000     20.000 +    20.000 -    20.000 - |+-----|HOLD",
      "YOUNG          20.000     20.000 +     0.000 .     0.000 . |+.....|.",
      "+New Lows      20.000     12.500 +    10.833 +    10.333 + |++++++|SELL",
      "",
      "Press any key to continue",
  };
  // Rows count from 1 while the vector counts from 0, hence the +1 and the row number in the
  // failure message.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(s.Row(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
  // Each row in its verdict's colour; "WATCH LIST" alone blinks.
  EXPECT_EQ(Fg(6, 1), 14);
  EXPECT_EQ(Fg(7, 1), 11);
  EXPECT_EQ(Fg(8, 70), 12);
  EXPECT_EQ(Fg(9, 67), 12);
  EXPECT_EQ(Fg(9, 68), 28);
  EXPECT_EQ(Fg(9, 77), 28);
  EXPECT_EQ(Fg(13, 20), 14);
  EXPECT_EQ(Fg(14, 1), 7);
  EXPECT_EQ(Fg(15, 1), 12);
}

TEST_F(WeeklySummaryTest, PageTwoFollowsAKeyAndTheMainMenuTheNext) {
  // One space moves the run from page one to page two, which holds the rows that did not fit on
  // page one.
  ShowUntilKeysRunOut("40", 1);
  ExpectGoldenScreen(s.screen, "analysis_weekly_page2");
  EXPECT_EQ(s.Row(6), "PAGE2CO        80.000     77.000 +    69.000 +    51.000 + |++++++|BUY");
  EXPECT_EQ(s.Row(7), "+New Highs      5.000      8.750 -     9.583 -     9.833 - |------|SELL");
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(9), "Press any key to continue");

  s.keys.Press(Key::Of(Key::Kind::Function, 1));
  ShowUntilKeysRunOut("40", 0);  // a fresh run; the second page's key is the last one
  // Week 40 with two presses: the first ends page one and the second ends page two, after which
  // the summary returns instead of throwing.
  s.keys.TypeLine("40");
  s.keys.Press(Key::Char('x'));
  s.keys.Press(Key::Char('x'));
  WeeklySummary(s.app, Output::Screen);  // returns to the caller, the main menu
  // No key is left over: the summary read both presses and nothing more.
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST_F(WeeklySummaryTest, DataSetSevenShowsTheRedNoteOnBothPagesInColourOnly) {
  // In data set 7 in colour, a note in foreground 4 takes row 2 and pushes the rule and the stock
  // rows down by one. For example, PAGE2CO moves from row 6 to row 7.
  s.app.data.ActiveDataSet = "7";
  ShowUntilKeysRunOut("40", 1);
  EXPECT_EQ(s.Row(2), " NEW LOWS IS A REVERSED SIGNAL AND WILL SHOW |++++++| UNDER |ABCDEF| ON A SELL");
  EXPECT_EQ(s.screen.At(2, 2), (Cell{'N', 4, 0}));
  EXPECT_EQ(s.screen.At(3, 1), (Cell{'_', 15, 0}));
  EXPECT_EQ(s.Row(7), "PAGE2CO        80.000     77.000 +    69.000 +    51.000 + |++++++|BUY");

  // Page one in data set 7 moves ACME from row 6 to row 7 the same way.
  ShowUntilKeysRunOut("40", 0);
  ExpectGoldenScreen(s.screen, "analysis_weekly_page1_set7");
  EXPECT_EQ(s.Row(7), "ACME           10.000     10.000 +    10.000 -    10.000 - |+-----|HOLD");

  // Without colour there is no note, so data set 7 lays out like data set 1.
  s.UseColorMode("NO COLOR");
  ShowUntilKeysRunOut("40", 0);
  EXPECT_EQ(s.Row(2), std::string(80, '_'));
  EXPECT_EQ(s.Row(6), "ACME           10.000     10.000 +    10.000 -    10.000 - |+-----|HOLD");
}

TEST_F(WeeklySummaryTest, MonochromeShowsEveryRowBrightWhiteWithoutBlinking) {
  s.UseColorMode("NO COLOR");
  ShowUntilKeysRunOut("40", 0);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = s.screen.At(row, col);
      // Only non-blank cells must have foreground 15, while every cell, blank or not, must have
      // background 0.
      if (cell.ch != ' ') {
        EXPECT_EQ(cell.fg, 15) << row << "," << col;
      }
      EXPECT_EQ(cell.bg, 0);
    }
  }
}

TEST_F(WeeklySummaryTest, WatchListBlinksOnlyUnderExactlyColor) {
  // The mode is compared case-sensitively. Lower-case "color" still colours row 9, but column 68
  // keeps the row's plain 12 instead of the value seen under "COLOR".
  s.UseColorMode("color");
  ShowUntilKeysRunOut("40", 0);
  EXPECT_EQ(s.Row(9).substr(67), "WATCH LIST");
  EXPECT_EQ(Fg(9, 68), 12);
}

TEST_F(WeeklySummaryTest, FractionalWeekUsesItsRoundedColumnForDateAndClose) {
  // A fractional week is accepted, and the heading shows the date of its rounded column.
  ShowUntilKeysRunOut("12.5", 0);
  EXPECT_EQ(s.Row(1), " WEEKLY SUMMARY FOR WEEK ENDING 03/23");
  // Week 12.5 averages columns 10, 10, 12 and 12; its 12-week window starts at column 2.
  EXPECT_EQ(s.Row(7), "BOLT           12.000     11.000 +     7.000 .     0.000 . |+.....|.");
}

TEST_F(WeeklySummaryTest, PrintsTheWholeReportAsOneJob) {
  // The printed report needs only the week. No key is pressed, and the run returns normally.
  s.keys.TypeLine("40");
  WeeklySummary(s.app, Output::Printer);
  // After a print, the error trap is left at the printer handler.
  EXPECT_EQ(s.app.ErrorTrap, TrapHandler::PrinterTrap);
  // The busy notice over the week list.
  EXPECT_EQ(s.screen.RowText(11).substr(62, 8), "Printing");
  EXPECT_EQ(Fg(11, 63), 31);
  ASSERT_EQ(s.printer.jobs.size(), 1u);
  // The print differs from the screen: three blank lines on top, a two-blank margin on each row,
  // "SIGNAL" as the last heading, and all rows in one list without "Press any key".
  const std::vector<std::string> lines = {
      "",
      "",
      "",
      "WEEKLY SUMMARY FOR WEEK ENDING 10/05",
      "  " + std::string(78, '_'),
      "  STOCK           CLOSE      4 WMA +    12 WMA +    30 WMA + |ABCDEF|SIGNAL",
      "  " + std::string(78, '_'),
      "  ACME           10.000     10.000 +    10.000 -    10.000 - |+-----|HOLD",
      "  BOLT           40.000     38.500 +    34.500 +    25.500 + |++++++|BUY",
      "  CRANE          60.000     61.500 -    65.500 -    74.500 - |------|SELL",
      "  DELTA           8.800      9.700 -     9.900 -     9.960 - |------|WATCH LIST",
      std::string(79, ' '),
      "  MINUS          -1.000      3.500 -     4.500 -     4.800 - |------|WATCH LIST",
      "  BIGCO       %100000.000  99999.250 + 99999.086 + 99999.031 + |++++++|BUY",
      "  A VERY LONG NAME",
      "                 20.000     20.000 +    20.000 -    20.000 - |+-----|HOLD",
      "  YOUNG          20.000     20.000 +     0.000 .     0.000 . |+.....|.",
      "  +New Lows      20.000     12.500 +    10.833 +    10.333 + |++++++|SELL",
      "  PAGE2CO        80.000     77.000 +    69.000 +    51.000 + |++++++|BUY",
      "  +New Highs      5.000      8.750 -     9.583 -     9.833 - |------|SELL",
      "",
  };
  std::string expected;
  // Each line ends in CR LF. The job closes with a rule of '=' followed by a form feed before the
  // final CR LF.
  for (const std::string& line : lines) expected += line + "\r\n";
  expected += "  " + std::string(78, '=') + "\f\r\n";
  EXPECT_EQ(s.printer.jobs[0], expected);
  ExpectGoldenPrintJob(s.printer.jobs[0], "weekly_summary_week40");
}

TEST_F(WeeklySummaryTest, PrinterFailureShowsTheNoticeAndReturns) {
  s.printer.offLine = true;
  s.keys.TypeLine("40");
  // The one space dismisses the printer notice before the summary returns.
  s.keys.Press(Key::Char(' '));
  WeeklySummary(s.app, Output::Printer);
  EXPECT_TRUE(s.printer.jobs.empty());
  EXPECT_EQ(s.Row(8), "We have encountered an error!  Is your printer on-line?");
  EXPECT_EQ(s.Row(10), "Make sure your printer is turned on and working properly.");
  // No key is left, which shows the notice waited for the space.
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vhq
