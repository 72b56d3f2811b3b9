/*
 * Tests for the editor menu and its two ways of changing quotes: every week's quote for one stock,
 * or every week of one stock. Each test fills a ScriptedApp's data with FillFixture and queues
 * typed lines or keys. It then calls EditorMenu or EditStockWeeks. When the queued keys run out,
 * the run ends in ProgramEnd, so the screen shows the prompt it stopped at; those rows and cells
 * are checked, or compared against a golden screen. A script that reaches the way out returns
 * instead, and the test checks QuoteGrid, StockTable and WeekDates and that every key was read.
 */
#include "entry/quote_editor.hpp"

#include <gtest/gtest.h>

#include <string>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// The slots of FillSlotsWithGaps; week w's date is "D" and w.
void FillFixture(DataSet& data) {
  testing::FillSlotsWithGaps(data);
  // Each week's date is its number after a "D", so week 12 shows "D12" and the dates can be found
  // on screen.
  for (int week = 1; week <= MaxWeeks; ++week) data.WeekDates[week] = "D" + std::to_string(week);
}

TEST(EditorMenu, ChoicesAndTheWayBack) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  // Nothing is typed, so the menu is drawn and the run ends at its first prompt.
  EXPECT_THROW(EditorMenu(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(8), std::string(19, ' ') + std::string(12, '\xB0') + "[ Editor Menu ]" + std::string(12, '\xB0'));
  EXPECT_EQ(run.Row(10).substr(22), "(1) Quotes for any weekly summary \xB0\xB0");
  EXPECT_EQ(run.Row(12).substr(22, 29), "(2) Quotes for a single stock");
  EXPECT_EQ(run.Row(14).substr(22, 21), "(3) Exit to main menu");
  EXPECT_EQ(run.Row(18), std::string(19, ' ') + "Enter choice here:");
  // A Cell holds the character and two colour numbers, so this checks both the text and how it is
  // coloured.
  EXPECT_EQ(run.screen.At(8, 32), (Cell{'[', 15, 1}));
  EXPECT_EQ(run.screen.At(18, 20), (Cell{'E', 15, 0}));
  ExpectGoldenScreen(run.screen, "editor_menu_color");

  // Enter shows the menu again; 3, and any other answer, go to the main menu.
  for (const char* leave : {"3", "4", "x"}) {
    ScriptedApp again;
    FillFixture(again.app.data);
    // The two empty lines redraw the menu twice before `leave` is read; KeysLeft of 0 shows that
    // all three lines were used.
    again.TypeLines({"", "", leave});
    EditorMenu(again.app);
    EXPECT_EQ(again.keys.KeysLeft(), 0u) << leave;
    EXPECT_EQ(again.Row(18).substr(19), std::string("Enter choice here: ") + leave);
  }
}

TEST(EditWeekQuotes, WalksEveryStockButReservedSlotsForOneWeek) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  // Week 61 and 0 show the week list again; then week 12.
  run.TypeLines({"1", "61", "0", "12.5", "12"});
  // Asked in turn: 1, 2, 3, 4, 6, 7, 8 to 30. Enter and 0 keep; negatives are stored.
  run.TypeLines({"7.5", "", "0", "-2.5"});
  // Slots 6 onward get 1000 plus the slot number, so each stored price shows which prompt it
  // answered.
  for (int slot = 6; slot <= MaxSlots; ++slot) run.keys.TypeLine(std::to_string(1000 + slot));
  run.keys.TypeLine("3");  // the Editor Menu follows the walk
  EditorMenu(run.app);

  const auto& quotes = run.app.data.QuoteGrid;
  EXPECT_EQ(quotes[1][12], 7.5f);
  // The fixture's quotes read as slot times 100 plus week. Slot 2 answered Enter and slot 3
  // answered 0, so both keep 212 and 312. Slot 5 is reserved and never asked, so it stays 512.
  EXPECT_EQ(quotes[2][12], 212);
  EXPECT_EQ(quotes[3][12], 312);
  EXPECT_EQ(quotes[4][12], -2.5f);
  EXPECT_EQ(quotes[5][12], 512);
  for (int slot = 6; slot <= MaxSlots; ++slot) EXPECT_EQ(quotes[slot][12], 1000 + slot) << slot;
  auto expected = before.QuoteGrid;
  // Column 12 is copied from the result, so the comparison below proves that every other week is
  // unchanged.
  for (int slot = 0; slot <= MaxSlots; ++slot) expected[slot][12] = quotes[slot][12];
  EXPECT_EQ(quotes, expected);
  EXPECT_EQ(run.app.data.StockTable, before.StockTable);
  EXPECT_EQ(run.app.data.WeekDates, before.WeekDates);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(EditWeekQuotes, OneScreenPerStock) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  // Enter keeps stock 1's quote, and the script ends at the prompt for stock 2.
  run.TypeLines({"1", "12", ""});
  EXPECT_THROW(EditorMenu(run.app), ProgramEnd);  // at the second stock
  EXPECT_EQ(run.Row(6), "Press [ENTER] to retain the current quote.");
  EXPECT_EQ(run.Row(8), "STOCK 2");
  EXPECT_EQ(run.Row(10), "Price:  212");
  EXPECT_EQ(run.Row(12), "Enter new price:");
  EXPECT_EQ(run.screen.At(6, 1).fg, 13);
  EXPECT_EQ(run.screen.At(8, 1).fg, 12);
  EXPECT_EQ(run.screen.At(10, 1).fg, 14);
  EXPECT_EQ(run.screen.At(10, 9).fg, 10);
  EXPECT_EQ(run.screen.At(12, 1).fg, 15);

  ScriptedApp list;
  list.UseColorMode("COLOR");
  FillFixture(list.app.data);
  // Only the menu choice is typed, so the run stops at the week list, drawn in three columns that
  // start at weeks 1, 21 and 41.
  list.TypeLines({"1"});
  EXPECT_THROW(EditorMenu(list.app), ProgramEnd);
  EXPECT_EQ(list.Row(1), "");
  EXPECT_EQ(list.Row(2), " 1  D1              21  D21             41  D41");
  EXPECT_EQ(list.Row(23), "Edit which weekly summary:");
  EXPECT_EQ(list.screen.At(2, 2), (Cell{'1', 11, 0}));
}

TEST(PickStock, StockNumbersOutsideZeroTo30AreAskedAgain) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  // After choosing a single stock, 31, -1 and the fraction 2.5 are each refused and the prompt is
  // asked again.
  run.TypeLines({"2", "31", "-1", "2.5"});
  EXPECT_THROW(EditorMenu(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(1), "Stocks Available");
  EXPECT_EQ(run.Row(3), " 1  STOCK 1              16  STOCK 16");
  EXPECT_EQ(run.Row(7), " 5  ----------           20  STOCK 20");
  EXPECT_EQ(run.screen.At(3, 2), (Cell{'1', 10, 0}));
  // Each refusal moves the prompt down two rows, to 19, 21 and 23. The fourth prompt, on row 25,
  // waits with nothing typed.
  for (int row : {19, 21, 23}) EXPECT_EQ(run.Row(row).substr(0, 20), "Enter stock number: ") << row;
  EXPECT_EQ(run.Row(25), "Enter stock number:");
}

TEST(PickStock, AReservedSlotHoldsNoStock) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  run.TypeLines({"2", "5"});
  // Any key clears the notice; an arrow key shows that a non-character key also counts.
  run.keys.Press(Key::Of(Key::Kind::Arrow, 1));
  EditorMenu(run.app);
  EXPECT_EQ(run.Row(21), "This selection holds no stock or data.");
  EXPECT_EQ(run.Row(23), "Press any key to continue.");
  EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(EditStockWeeks, EditsWeeksOfOneStockThenOthers) {
  ScriptedApp run;
  FillFixture(run.app.data);
  const DataSet before = run.app.data;
  run.TypeLines({"2",  "4",          // stock 4
                 "12", "99.25",      // week 12 gets a new price
                 "y",  "13",    "",  // week 13 is kept
                 "Y",  "14",    "0",    "n",
                 "y",                                   // other stocks: the list again
                 "7",  "1",     "-2.5", "",  "y", "0",  // slot 0 belongs to no stock but can be edited
                 "1",  "8",     "n",    "n"});
  EditorMenu(run.app);
  auto expected = before.QuoteGrid;
  expected[4][12] = 99.25f;
  expected[7][1] = -2.5f;
  // Slot 0 week 1 was 1 in the fixture and gets 8, typed after the stock number 0 and week 1.
  expected[0][1] = 8;
  EXPECT_EQ(run.app.data.QuoteGrid, expected);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(EditStockWeeks, TableOfOneStockAndTheQuoteOfOneWeek) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillFixture(run.app.data);
  run.app.data.QuoteGrid[4][21] = 12.125f;
  EXPECT_THROW(EditStockWeeks(run.app, 4), ProgramEnd);
  EXPECT_EQ(run.Row(1), "STOCK 4");
  // Each column shows the week number, its date and the quote with three decimals, here 401.000
  // for week 1 and the planted 12.125 for week 21.
  EXPECT_EQ(run.Row(3), "  1 D1     401.000    21  D21      12.125    41  D41     441.000");
  EXPECT_EQ(run.Row(24), "Edit which week number:");
  EXPECT_EQ(run.screen.At(3, 1), (Cell{' ', 14, 1}));
  EXPECT_EQ(run.screen.At(3, 65), (Cell{' ', 14, 1}));
  ExpectGoldenScreen(run.screen, "editor_stock_weeks_color");

  ScriptedApp week;
  week.UseColorMode("COLOR");
  FillFixture(week.app.data);
  week.app.data.QuoteGrid[4][21] = 12.125f;
  week.TypeLines({"21"});
  EXPECT_THROW(EditStockWeeks(week.app, 4), ProgramEnd);
  EXPECT_EQ(week.Row(8), "Week: 21      Date: D21");
  EXPECT_EQ(week.Row(10), "Current quote:  12.125");
  EXPECT_EQ(week.Row(12), "Enter new price or press [ENTER] to retain current quote.");
  EXPECT_EQ(week.Row(14), "Enter new price here:");
  EXPECT_EQ(week.screen.At(8, 1).fg, 12);
  EXPECT_EQ(week.screen.At(10, 1).fg, 10);
  EXPECT_EQ(week.screen.At(12, 1).fg, 14);
  EXPECT_EQ(week.screen.At(14, 1).fg, 11);
  // "Enter new price here:" takes 21 columns, so after a space the cursor waits at column 23.
  EXPECT_EQ(week.screen.CursorCol(), 23);
  ExpectGoldenScreen(week.screen, "editor_stock_week_color");

  // A new price is followed by two empty rows before the questions; a kept one is not.
  for (const char* price : {"5", ""}) {
    ScriptedApp asked;
    FillFixture(asked.app.data);
    asked.app.data.QuoteGrid[4][21] = 12.125f;
    // The two empty lines answer both Y/[N] questions with No, so EditStockWeeks returns and the
    // script needs no ProgramEnd.
    asked.TypeLines({"21", price, "", ""});
    EditStockWeeks(asked.app, 4);
    // After a new price the questions start at row 18; when the quote is kept they start at row
    // 16.
    const int row = *price ? 18 : 16;
    EXPECT_EQ(asked.Row(row - 1), "") << price;
    EXPECT_EQ(asked.Row(row), "More edit on this stock (Y/[N])") << price;
    EXPECT_EQ(asked.Row(row + 2), "Edit data on other stocks (Y/[N])") << price;
    EXPECT_EQ(asked.app.data.QuoteGrid[4][21], *price ? 5.0f : 12.125f) << price;
  }
}

TEST(EditStockWeeks, AWeekOutsideOneTo60GoesToTheMainMenu) {
  // Zero, 61, an empty line and a fraction all leave at once, with no quote touched and no further
  // key read.
  for (const char* week : {"0", "61", "", "7.5"}) {
    ScriptedApp run;
    FillFixture(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({week});
    EditStockWeeks(run.app, 4);
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << week;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << week;
  }
}

}  // namespace
}  // namespace vhq
