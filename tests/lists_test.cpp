/*
 * Checks the painters that list week dates, stock slots and one stock's quotes in columns. Each
 * painter starts at the current cursor row and fills twenty or fifteen rows under a named layout.
 * It paints each line with the given colour pair up to one blank past its last entry, and leaves
 * the cursor on the row below. ScriptedApp supplies the data and a recorded screen, so rows, cell
 * colours and cursor position can all be checked.
 */
#include "ui/lists.hpp"

#include <gtest/gtest.h>

#include <string>

#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

TEST(WeekList, ThreeWeeksPerLineInTheListColours) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.data.WeekDates[1] = "01/05";
  run.app.data.WeekDates[21] = ".";  // marks and empty dates are listed as stored
  run.app.data.WeekDates[41] = "10/12";
  run.screen.Locate(3, 1);
  // Weeks 1, 21 and 41 share a row, so twenty rows starting at row 3 end on row 22 with weeks 20,
  // 40 and 60.
  WeekList(run.app, DateListLayout, {12, 1});
  EXPECT_EQ(run.Row(3), " 1   01/05          21   .              41   10/12");
  EXPECT_EQ(run.Row(22), " 20                 40                  60");
  // The line is painted to its last character, the one blank after the last date included.
  EXPECT_EQ(run.screen.At(3, 4), (Cell{' ', 12, 1}));
  EXPECT_EQ(run.screen.At(3, 51), (Cell{' ', 12, 1}));
  // Column 52 lies past the painted line and keeps background 0.
  EXPECT_EQ(run.screen.At(3, 52).bg, 0);
  EXPECT_EQ(run.screen.CursorRow(), 23);

  ScriptedApp update;
  update.UseColorMode("COLOR");
  update.app.data.WeekDates[60] = "12/27";
  // Without Locate the list starts on row 1. The wider update layout puts week 60's date so that
  // its painted line ends at column 63.
  WeekList(update.app, UpdateWeekLayout, {13, 1});
  EXPECT_EQ(update.Row(20), " 20                      40                       60  12/27");
  EXPECT_EQ(update.screen.At(20, 63), (Cell{' ', 13, 1}));  // four blanks after the date
  EXPECT_EQ(update.screen.At(20, 64).bg, 0);

  ScriptedApp mono;
  mono.UseColorMode("NO COLOR");
  // In NO COLOR mode the cells get foreground 15, not the 11 passed.
  WeekList(mono.app, EditorWeekLayout, {11, 0});
  EXPECT_EQ(mono.Row(1), " 1                  21                  41");
  EXPECT_EQ(mono.screen.At(1, 2).fg, 15);
}

TEST(WeekList, ADateTooLongForItsColumnPushesTheLineOn) {
  ScriptedApp run;
  run.app.data.WeekDates[1] = "a date far too long";  // as a dates file may hold it
  // A date wider than its column is written whole. The rest of that line, weeks 21 and 41,
  // continues on row 2, and every later week moves down one row.
  WeekList(run.app, WeekChoiceLayout, {15, 1});
  EXPECT_EQ(run.Row(1), " 1  a date far too long");
  EXPECT_EQ(run.Row(2), "                    21                  41");
  EXPECT_EQ(run.Row(3), " 2                  22                  42");
}

TEST(StocksOnFileList, TwoColumnsOfFifteenSlots) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  StockNames& names = run.app.data.StockTable;
  names[1] = "ALPHA";
  names[15] = std::string(ReservedSlotMark);
  names[16] = std::string(EmptySlotMark);
  names[30] = "OMEGA";
  run.screen.Locate(3, 1);
  // Slots 1 to 15 fill the left column and 16 to 30 the right, with the reserved and empty marks
  // shown as the expected rows spell them.
  StocksOnFileList(run.app, {10, 0}, " ");
  EXPECT_EQ(run.Row(3), " 1  ALPHA                16  .");
  EXPECT_EQ(run.Row(4), " 2                       17");
  EXPECT_EQ(run.Row(17), " 15 ----------           30  OMEGA");
  EXPECT_EQ(run.screen.At(3, 2), (Cell{'1', 10, 0}));
  EXPECT_EQ(run.screen.At(17, 35).fg, 10);  // the blank after the last name
  // Fifteen rows from row 3 end on row 17, leaving the cursor on row 18.
  EXPECT_EQ(run.screen.CursorRow(), 18);
}

TEST(WeekQuoteTable, PicturesForWeekAndQuote) {
  ScriptedApp run;
  DataSet& data = run.app.data;
  data.WeekDates[1] = "01/05";
  data.WeekDates[21] = "05/25";
  data.WeekDates[41] = ".";
  data.QuoteGrid[2][1] = 12.125f;
  data.QuoteGrid[2][41] = -2.5f;
  // Quotes are written with three decimals, so 0.0005 shows as 0.001, and weeks with no quote show
  // 0.000.
  data.QuoteGrid[2][3] = 0.0005f;  // rounds to 0.001
  data.QuoteGrid[3][1] = 777;      // another slot stays out of the table
  run.screen.Locate(3, 1);
  // Only slot 2's quotes appear, so the 777 in slot 3 must not show anywhere.
  WeekQuoteTable(run.app, 2, EditorQuoteLayout, {14, 1});
  EXPECT_EQ(run.Row(3), "  1 01/05   12.125    21  05/25     0.000    41  .        -2.500");
  EXPECT_EQ(run.Row(5).substr(0, 18), "  3          0.001");
  EXPECT_EQ(run.Row(22).substr(0, 18), " 20          0.000");
  EXPECT_EQ(run.screen.At(3, 65), (Cell{' ', 14, 1}));  // the blank after the last quote
}

TEST(WeekQuoteTable, AQuoteTooWideIsWrittenInFullAndPushesTheLineOn) {
  ScriptedApp run;
  run.app.data.WeekDates[1] = "01/05";
  run.app.data.QuoteGrid[1][1] = 1234567;
  WeekQuoteTable(run.app, 1, EditorQuoteLayout, {14, 1});
  // 1234567.000 does not fit its field, so it is written whole behind a '%'. The line continues on
  // row 2, and week 2 moves to row 3.
  EXPECT_EQ(run.Row(1), "  1 01/05%1234567.000");
  EXPECT_EQ(run.Row(2).substr(0, 26), "                      21  ");
  EXPECT_EQ(run.Row(3).substr(0, 3), "  2");
}

TEST(WeekQuoteTable, HistoryLayoutRunsEachQuoteOnFromItsDate) {
  ScriptedApp run;
  DataSet& data = run.app.data;
  data.WeekDates[1] = "01/05";
  data.WeekDates[21] = ".";
  data.WeekDates[41] = "10/10";
  data.QuoteGrid[2][1] = 12.125f;
  data.QuoteGrid[2][41] = -2.5f;
  WeekQuoteTable(run.app, 2, HistoryQuoteLayout, {14, 0});
  // The history layout puts each quote right after its date with its own spacing. The blank date
  // of week 21 is still followed by its 0.000.
  EXPECT_EQ(run.Row(1), "  1 01/05   12.125" + std::string(11, ' ') + " 21 .    0.000" + std::string(16, ' ') +
                            " 41 10/10   -2.500");
}

}  // namespace
}  // namespace vhq
