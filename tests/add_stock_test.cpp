/*
 * Tests AddStock and its two later steps, EnterStockHistory and ListStockHistory, by scripting the
 * user's replies into a ScriptedApp and checking screen rows, cell colours and the data tables
 * afterwards. FillStocks makes every name, date and quote predictable from its slot and week, so a
 * moved or cleared row shows where it came from. A test either runs the activity to its end and
 * checks that every scripted key was used, or lets the keys run out, which the calls here meet as
 * ProgramEnd, to look at the screen waiting at one question.
 */
#include "entry/add_stock.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// Slots 1 to `used` hold "STOCK" and the slot number, the others "."; every slot, a free one
// too, holds the quotes 100 s + w, and week w's date is "D" and w.
void FillStocks(DataSet& data, int used) {
  data.ActiveDataSet = "1";
  // Slots and weeks start at 1, so index 0 of each table is left as it was. Slot 3 week 2, for
  // example, holds 302.
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    data.StockTable[slot] = slot <= used ? "STOCK " + std::to_string(slot) : std::string(EmptySlotMark);
    for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[slot][week] = static_cast<float>(100 * slot + week);
  }
  for (int week = 1; week <= MaxWeeks; ++week) data.WeekDates[week] = "D" + std::to_string(week);
}

// Skips index 0, so element w - 1 is week w.
std::vector<float> QuotesOf(const DataSet& data, int slot) {
  return {data.QuoteGrid[slot].begin() + 1, data.QuoteGrid[slot].end()};
}

// What a slot holds once it is cleared for a new stock: MaxWeeks zeros.
const std::vector<float> NoQuotes(MaxWeeks, 0.0f);

// The "y" answers the occupied-position question; the keys then run out at the slot number. Row 3
// pairs slot 1 with slot 16, which is free and shows its mark as stored.
TEST(AddStock, StockListAndQuestions) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillStocks(run.app.data, 5);
  run.TypeLines({"y"});
  EXPECT_THROW(AddStock(run.app), ProgramEnd);  // at the slot number
  EXPECT_EQ(run.Row(1), "Stocks on File");
  EXPECT_EQ(run.Row(3), " 1  STOCK 1              16  .");
  EXPECT_EQ(run.Row(19), "Use a position currently occupied (Y/[N])? y");
  EXPECT_EQ(run.Row(21), "Enter stock at which number:");
  EXPECT_EQ(run.screen.At(1, 1), (Cell{'S', 15, 0}));
  EXPECT_EQ(run.screen.At(3, 31), (Cell{' ', 11, 0}));  // the blank after the second name
  EXPECT_EQ(run.screen.At(21, 1), (Cell{'E', 15, 0}));
  ExpectGoldenScreen(run.screen, "add_stock_list_color");
}

// An insert at 3 moves stocks 3 to 5 up into 4 to 6 and stops at the first free slot, 6, which
// then holds STOCK 5's quotes. At free slot 7 nothing moves, so slot 6 keeps its own quotes.
TEST(AddStock, InsertMovesTheStocksUpToTheFirstFreeSlot) {
  struct Case {
    const char* what;
    const char* slot;
    std::vector<std::string> names;  // slots 1 to 8 afterwards
    int movedFrom;                   // the stock that slot 6 holds afterwards, 0 if none
  };
  const Case cases[] = {
      {"at 3", "3", {"STOCK 1", "STOCK 2", "NEWCO", "STOCK 3", "STOCK 4", "STOCK 5", ".", "."}, 5},
      {"at a free slot", "7", {"STOCK 1", "STOCK 2", "STOCK 3", "STOCK 4", "STOCK 5", ".", "NEWCO", "."}, 6},
  };
  for (const Case& c : cases) {
    ScriptedApp run;
    FillStocks(run.app.data, 5);
    const DataSet before = run.app.data;
    // Replying 0 to the start week leaves the new stock with no history.
    run.TypeLines({"Y", c.slot, "NEWCO", "0"});  // week 0: no history
    AddStock(run.app);
    const DataSet& data = run.app.data;
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(data.StockTable[slot], c.names[slot - 1]) << c.what << slot;
    EXPECT_EQ(QuotesOf(data, std::stoi(c.slot)), NoQuotes) << c.what;
    EXPECT_EQ(QuotesOf(data, 6), QuotesOf(before, c.movedFrom)) << c.what;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << c.what;
  }
}

// Slot 12 is free, yet the insert at 3 is refused, because slot 30 holds a stock. F1 answers the
// key wait, and the tables stay as they were.
TEST(AddStock, InsertIsRefusedWhileSlot30HoldsAStock) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillStocks(run.app.data, MaxSlots);
  run.app.data.StockTable[12] = std::string(EmptySlotMark);
  const DataSet before = run.app.data;
  run.TypeLines({"y", "3"});
  run.keys.Press(Key::Of(Key::Kind::Function, 1));
  AddStock(run.app);
  EXPECT_EQ(run.Row(19), "If you continue, you will destroy the data for STOCK 30");
  EXPECT_EQ(run.Row(21), "Please delete a stock or initialize a new data disk.");
  EXPECT_EQ(run.Row(23), "Press any key to continue");
  EXPECT_EQ(run.screen.At(19, 1), (Cell{'I', 12, 0}));
  EXPECT_EQ(run.screen.At(19, 48), (Cell{'S', 15, 0}));
  EXPECT_EQ(run.screen.At(21, 1), (Cell{'P', 12, 0}));
  EXPECT_EQ(run.screen.At(23, 1), (Cell{'P', 14, 0}));
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  EXPECT_EQ(run.app.data.StockTable, before.StockTable);
  EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid);
}

// The empty first reply declines the occupied-position question. Slot 2 is taken, so the overwrite
// is asked for, and only "YES" or "yes" replaces the stock. "Yes", "y" and an empty reply all
// leave it as it was.
TEST(AddStock, OverwritingAStockNeedsYes) {
  for (const char* answer : {"YES", "yes", "Yes", "y", ""}) {
    ScriptedApp run;
    run.UseColorMode("COLOR");
    FillStocks(run.app.data, 5);
    const DataSet before = run.app.data;
    const bool yes = std::string(answer) == "YES" || std::string(answer) == "yes";
    run.TypeLines({"", "2", answer});
    if (yes) run.TypeLines({"NEWCO", "0"});
    AddStock(run.app);
    EXPECT_EQ(run.app.data.StockTable[2], yes ? "NEWCO" : "STOCK 2") << answer;
    EXPECT_EQ(QuotesOf(run.app.data, 2), yes ? NoQuotes : QuotesOf(before, 2)) << answer;
    EXPECT_EQ(run.app.data.StockTable[3], "STOCK 3") << answer;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << answer;
    if (yes) continue;
    EXPECT_EQ(run.Row(21), "If you continue, you will destroy the data for STOCK 2");
    EXPECT_EQ(run.screen.RowText(23).substr(0, 51), "Type YES and press [ENTER] if you wish to do this: ");
    // The reply is echoed from column 52, string index 51.
    EXPECT_EQ(run.screen.RowText(23).substr(51, std::string(answer).size()), answer);  // read at column 52
    EXPECT_EQ(run.screen.At(21, 1), (Cell{'I', 12, 0}));
    EXPECT_EQ(run.screen.At(21, 48), (Cell{'S', 30, 0}));
    EXPECT_EQ(run.screen.At(23, 1), (Cell{'T', 12, 0}));
    EXPECT_EQ(run.screen.At(23, 6), (Cell{'Y', 15, 0}));
    EXPECT_EQ(run.screen.At(23, 10), (Cell{'a', 12, 0}));
    EXPECT_EQ(run.screen.At(23, 20), (Cell{'[', 15, 0}));
    EXPECT_EQ(run.screen.At(23, 27), (Cell{' ', 12, 0}));
  }
}

// A free slot is taken without the overwrite question. The 14-letter name is cut to 11, and slot
// 9's old quotes, 901 to 960, are cleared.
TEST(AddStock, AFreeSlotIsTakenAtOnceWithItsNameCutTo11) {
  ScriptedApp run;
  FillStocks(run.app.data, 5);
  run.TypeLines({"", "9", "ABCDEFGHIJKLMN", "0"});
  AddStock(run.app);
  EXPECT_EQ(run.app.data.StockTable[9], "ABCDEFGHIJK");
  EXPECT_EQ(QuotesOf(run.app.data, 9), NoQuotes);  // what the free slot held is gone
  EXPECT_EQ(run.keys.KeysLeft(), 0u);

  // An empty name stops there, leaving the slot with an empty name and no quotes.
  ScriptedApp unnamed;
  // The second run gives no name at all, so the keys are used up at the name prompt.
  FillStocks(unnamed.app.data, 5);
  unnamed.TypeLines({"", "9", ""});
  AddStock(unnamed.app);
  EXPECT_EQ(unnamed.Row(23), "Enter new stock name:");
  EXPECT_EQ(unnamed.app.data.StockTable[9], "");
  EXPECT_EQ(QuotesOf(unnamed.app.data, 9), NoQuotes);
  EXPECT_EQ(unnamed.keys.KeysLeft(), 0u);
}

// A blank, a fraction, a negative number and 0 or 31 all fall outside 1 to 30. Each changes
// nothing and uses every key.
TEST(AddStock, ASlotOutside1To30ChangesNothing) {
  for (const char* slot : {"0", "31", "", "2.5", "-1"}) {
    ScriptedApp run;
    FillStocks(run.app.data, 5);
    const DataSet before = run.app.data;
    run.TypeLines({"y", slot});
    AddStock(run.app);
    EXPECT_EQ(run.app.data.StockTable, before.StockTable) << slot;
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << slot;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << slot;
  }
}

// A trace of the replies: insert at 2 named NEWCO, start week 57 accepted with the default, then
// quotes 1.5, 2.5, -3.5 and 4.5 for weeks 57 to 60. The review is accepted by default and editing
// chosen; week 58 is set to 9.25, and two "n" replies leave. Expected index 56 is week 57, and the
// negative quote is kept.
TEST(AddStock, ANewStockWithItsHistoryReviewedAndEdited) {
  ScriptedApp run;
  FillStocks(run.app.data, 5);
  // Insert at 2, history from week 57 to 60, the review, then the editor's week 58.
  run.TypeLines({"y", "2", "NEWCO", "57", "", "1.5", "2.5", "-3.5", "4.5", "", "y", "58", "9.25", "n", "n"});
  AddStock(run.app);
  const DataSet& data = run.app.data;
  EXPECT_EQ(data.StockTable[2], "NEWCO");
  EXPECT_EQ(data.StockTable[3], "STOCK 2");
  std::vector<float> expected = NoQuotes;
  expected[56] = 1.5f, expected[57] = 9.25f, expected[58] = -3.5f, expected[59] = 4.5f;
  EXPECT_EQ(QuotesOf(data, 2), expected);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

// With no keys the step waits at the week question. Row 1 shows numbers at columns 1, 20 and 40
// and dates at 5, 25 and 45.
TEST(EnterStockHistory, WeekListAndTheStartingDate) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillStocks(run.app.data, 5);
  EXPECT_THROW(EnterStockHistory(run.app, 3), ProgramEnd);
  EXPECT_EQ(run.Row(1), " 1  D1              21  D21             41  D41");
  EXPECT_EQ(run.Row(22), "Enter the week number to begin data entry:");
  // Column 48 is the blank written after the third date, in the list's 14 on 1. Column 49 is
  // untouched black.
  EXPECT_EQ(run.screen.At(1, 48), (Cell{' ', 14, 1}));
  EXPECT_EQ(run.screen.At(1, 49), (Cell{' ', 0, 0}));
  EXPECT_EQ(run.screen.At(22, 1), (Cell{'E', 15, 0}));
  ExpectGoldenScreen(run.screen, "add_stock_weeks_color");

  ScriptedApp date;
  date.UseColorMode("COLOR");
  FillStocks(date.app.data, 5);
  date.TypeLines({"17"});
  EXPECT_THROW(EnterStockHistory(date.app, 3), ProgramEnd);
  EXPECT_EQ(date.Row(8), "The starting date you chose is: D17");
  EXPECT_EQ(date.Row(11), "Is this the starting date you want ([Y]/N)?");
  EXPECT_EQ(date.screen.At(8, 1), (Cell{'T', 14, 0}));
  EXPECT_EQ(date.screen.At(8, 33), (Cell{'D', 15, 0}));
  EXPECT_EQ(date.screen.At(11, 1), (Cell{'I', 11, 0}));
  // The 43-character question leaves the cursor one blank past its end.
  EXPECT_EQ(date.screen.CursorCol(), 45);
}

// "n" and "N" reject weeks 12 and 20, whose quotes stay 312 and 320. Week 30 is accepted by
// default and takes 7; the 0 stored at week 31 ends the entry, so week 32 keeps 332.
TEST(EnterStockHistory, AnsweringNAsksTheStartWeekAgain) {
  ScriptedApp run;
  FillStocks(run.app.data, 5);
  run.TypeLines({"12", "n", "20", "N", "30", "", "7", "0"});
  EnterStockHistory(run.app, 3);
  EXPECT_EQ(run.app.data.QuoteGrid[3][12], 312);
  EXPECT_EQ(run.app.data.QuoteGrid[3][20], 320);
  EXPECT_EQ(run.app.data.QuoteGrid[3][30], 7);
  EXPECT_EQ(run.app.data.QuoteGrid[3][31], 0);  // 0 is stored and ends the entry
  EXPECT_EQ(run.app.data.QuoteGrid[3][32], 332);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

// A start week that is empty, fractional or outside 1 to 60 ends the step at once with the grid
// unchanged.
TEST(EnterStockHistory, AStartWeekOutside1To60EndsIt) {
  for (const char* week : {"0", "61", "", "12.5"}) {
    ScriptedApp run;
    FillStocks(run.app.data, 5);
    const DataSet before = run.app.data;
    run.TypeLines({week});
    EnterStockHistory(run.app, 3);
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << week;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << week;
  }
}

// Week 59 is accepted, and the keys run out at its quote. The box is drawn with character 0xB0
// from column 20 to 60, and the cursor waits at row 14, column 50.
TEST(EnterStockHistory, OneScreenPerWeekAndTheLastWeekSaysSo) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillStocks(run.app.data, 5);
  run.TypeLines({"59", "y"});
  EXPECT_THROW(EnterStockHistory(run.app, 3), ProgramEnd);  // at week 59's quote
  EXPECT_EQ(run.Row(6), "");
  EXPECT_EQ(run.Row(8), std::string(19, ' ') + std::string(41, '\xB0'));
  EXPECT_EQ(run.Row(10).substr(19), "\xB0\xB0   Stock name: STOCK 3               \xB0\xB0");
  EXPECT_EQ(run.Row(12).substr(24, 21), "Week ending date: D59");
  EXPECT_EQ(run.Row(14).substr(24, 24), "Enter the closing quote:");
  EXPECT_EQ(run.screen.At(10, 25), (Cell{'S', 10, 1}));
  EXPECT_EQ(run.screen.At(10, 37), (Cell{'S', 15, 1}));
  EXPECT_EQ(run.screen.At(12, 25), (Cell{'W', 11, 1}));
  EXPECT_EQ(run.screen.At(12, 43), (Cell{'D', 15, 1}));
  EXPECT_EQ(run.screen.At(14, 25), (Cell{'E', 14, 1}));
  EXPECT_EQ(run.screen.At(8, 20), (Cell{0xB0, 10, 1}));
  EXPECT_EQ(run.screen.CursorRow(), 14);
  EXPECT_EQ(run.screen.CursorCol(), 50);

  // The screen stays; the reply is blanked and week 60 says it is the last.
  ScriptedApp last;
  // After 123.25 is stored for week 59, the same box shows week 60 and the last-entry line on row
  // 6. The nine columns of the earlier reply, 50 to 58, are blanked.
  last.UseColorMode("COLOR");
  FillStocks(last.app.data, 5);
  last.TypeLines({"59", "y", "123.25"});
  EXPECT_THROW(EnterStockHistory(last.app, 3), ProgramEnd);
  EXPECT_EQ(last.Row(6), std::string(25, ' ') + "THIS IS THE LAST WEEKLY ENTRY");
  EXPECT_EQ(last.screen.At(6, 26), (Cell{'T', 28, 0}));
  EXPECT_EQ(last.Row(12).substr(24, 21), "Week ending date: D60");
  EXPECT_EQ(last.Row(14).substr(49, 9), std::string(9, ' '));
  EXPECT_EQ(last.app.data.QuoteGrid[3][59], 123.25f);
  ExpectGoldenScreen(last.screen, "add_stock_last_week_color");
}

// A 0 at the start week is stored and ends the entry. No review question follows, because every
// key has been used.
TEST(EnterStockHistory, ZeroAtTheStartWeekEndsAtOnceWithoutReview) {
  ScriptedApp run;
  FillStocks(run.app.data, 5);
  run.app.data.QuoteGrid[3] = {};  // a new stock has no quotes
  run.TypeLines({"60", "", "0"});
  EnterStockHistory(run.app, 3);
  EXPECT_EQ(QuotesOf(run.app.data, 3), NoQuotes);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

// Week 2's date shows its mark as stored. Each quote runs on from its date in the "#####.###"
// picture, so 301 becomes "  301.000". The empty reply accepts the review, and the keys run out at
// the edit question.
TEST(ListStockHistory, ReviewTableAndTheWayToTheEditor) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillStocks(run.app.data, 5);
  run.app.data.WeekDates[2] = std::string(NoDateMark);
  run.app.data.QuoteGrid[3][2] = 12.125f;
  run.TypeLines({""});
  EXPECT_THROW(ListStockHistory(run.app, 3), ProgramEnd);  // at the edit question
  EXPECT_EQ(run.Row(1), "Data for STOCK 3");
  EXPECT_EQ(run.Row(3), "  1 D1  301.000               21 D21  321.000               41 D41  341.000");
  EXPECT_EQ(run.Row(4), "  2 .   12.125                22 D22  322.000               42 D42  342.000");
  EXPECT_EQ(run.Row(24), "Do you want to edit the data (Y/[N])?");
  EXPECT_EQ(run.screen.At(1, 1), (Cell{'D', 11, 0}));
  EXPECT_EQ(run.screen.At(3, 3), (Cell{'1', 14, 0}));
  EXPECT_EQ(run.screen.At(24, 1), (Cell{'D', 15, 0}));
  ExpectGoldenScreen(run.screen, "add_stock_review_color");

  // Without keys the step waits at the review question, row 10, column 20.
  ScriptedApp question;
  question.UseColorMode("COLOR");
  FillStocks(question.app.data, 5);
  EXPECT_THROW(ListStockHistory(question.app, 3), ProgramEnd);
  EXPECT_EQ(question.Row(10), std::string(19, ' ') + "Do you want to see your data ([Y]/N)?");
  EXPECT_EQ(question.screen.At(10, 20), (Cell{'D', 13, 0}));

  // Either "n" or "N" skips the review and ends the step with every key used.
  for (const char* no : {"n", "N"}) {
    ScriptedApp skip;
    FillStocks(skip.app.data, 5);
    skip.TypeLines({no});
    ListStockHistory(skip.app, 3);
    EXPECT_EQ(skip.keys.KeysLeft(), 0u) << no;
  }

  // Y opens the quote editor on the stock.
  ScriptedApp edit;
  // Accepting the review and answering "Y" to the edit question opens the stock's quote screen.
  // Its name is on row 1 and the week prompt on row 24.
  FillStocks(edit.app.data, 5);
  edit.TypeLines({"y", "Y"});
  EXPECT_THROW(ListStockHistory(edit.app, 3), ProgramEnd);
  EXPECT_EQ(edit.Row(1), "STOCK 3");
  EXPECT_EQ(edit.Row(24), "Edit which week number:");
}

}  // namespace
}  // namespace vhq
