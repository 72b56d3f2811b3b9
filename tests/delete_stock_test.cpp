/*
 * Tests DeleteStock, which lists all thirty stock slots, asks for a slot number, confirms the
 * choice by name, and on a yes moves every later slot up one and frees the last. Each test fills
 * every slot with FillAllSlots, scripts answers through ScriptedApp, and then checks screen rows,
 * cell colours and the DataSet. A run with no scripted answer left ends in ProgramEnd. Several
 * tests rely on that to stop at a chosen prompt and look at the screen there.
 */
#include "entry/delete_stock.hpp"

#include <gtest/gtest.h>

#include <string>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// 30 stocks "STOCK" and the slot number, with the quotes 100 s + w.
void FillAllSlots(DataSet& data) {
  data.ActiveDataSet = "1";
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    data.StockTable[slot] = "STOCK " + std::to_string(slot);
    // Each quote encodes its slot and week; for example, slot 5 in week 2 holds 502. This lets a
    // moved row be traced back to the slot it came from.
    for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[slot][week] = static_cast<float>(100 * slot + week);
  }
}

TEST(DeleteStock, StockListAndConfirmation) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillAllSlots(run.app.data);
  // With no answers typed, the run stops at the first prompt, so the whole list and the question
  // are still on screen.
  EXPECT_THROW(DeleteStock(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(1), "Stocks on File");
  EXPECT_EQ(run.Row(17), " 15 STOCK 15             30  STOCK 30");
  EXPECT_EQ(run.Row(19), "Enter the number of the stock to be deleted:");
  // These three cells check the colours used in COLOR mode for the heading, a list number and the
  // prompt.
  EXPECT_EQ(run.screen.At(1, 1), (Cell{'S', 14, 0}));
  EXPECT_EQ(run.screen.At(17, 2), (Cell{'1', 11, 0}));
  EXPECT_EQ(run.screen.At(19, 1), (Cell{'E', 15, 0}));

  ScriptedApp confirm;
  confirm.UseColorMode("COLOR");
  FillAllSlots(confirm.app.data);
  // Only the number is typed, so the run stops at the Y/N question with the confirmation on
  // screen.
  confirm.TypeLines({"5"});
  EXPECT_THROW(DeleteStock(confirm.app), ProgramEnd);
  EXPECT_EQ(confirm.Row(8), "You have chosen to delete stock number: 5");
  EXPECT_EQ(confirm.Row(10), "The name of the stock you wish to delete is: STOCK 5");
  EXPECT_EQ(confirm.Row(12), "IS THIS CORRECT (Y/[N])?");
  EXPECT_EQ(confirm.screen.At(8, 1), (Cell{'Y', 14, 0}));
  // The text "You have chosen to delete stock number: " is 40 characters long, so the number
  // starts at column 41.
  EXPECT_EQ(confirm.screen.At(8, 41), (Cell{'5', 15, 0}));
  EXPECT_EQ(confirm.screen.At(10, 1), (Cell{'T', 10, 0}));
  // The text "The name of the stock you wish to delete is: " is 45 characters long, so the name
  // starts at column 46.
  EXPECT_EQ(confirm.screen.At(10, 46), (Cell{'S', 15, 0}));
  EXPECT_EQ(confirm.screen.At(12, 1), (Cell{'I', 12, 0}));
  // "IS THIS CORRECT (Y/[N])? " ends at column 25, so the cursor waits at column 26.
  EXPECT_EQ(confirm.screen.CursorCol(), 26);
  ExpectGoldenScreen(confirm.screen, "delete_stock_confirm_color");
}

TEST(DeleteStock, LaterStocksMoveUpAndSlot30IsFreed) {
  // Slot 5 tests a deletion from the middle; slot 30 tests the last slot, where nothing moves up.
  for (int chosen : {5, 30}) {
    ScriptedApp run;
    run.UseColorMode("COLOR");
    FillAllSlots(run.app.data);
    const DataSet before = run.app.data;
    run.keys.TypeLine(std::to_string(chosen));
    run.keys.TypeLine("y");
    EXPECT_THROW(DeleteStock(run.app), ProgramEnd);  // at "any other stocks"
    const DataSet& data = run.app.data;
    for (int slot = 1; slot < MaxSlots; ++slot) {
      // For chosen 5, slots 1 to 4 keep their stock and slots 5 to 29 take the stock from the next
      // slot. For chosen 30, slots 1 to 29 stay as they were.
      const int from = slot < chosen ? slot : slot + 1;
      EXPECT_EQ(data.StockTable[slot], before.StockTable[from]) << chosen << " " << slot;
      EXPECT_EQ(data.QuoteGrid[slot], before.QuoteGrid[from]) << chosen << " " << slot;
    }
    EXPECT_EQ(data.StockTable[MaxSlots], ".");
    // The freed slot gets the name "." and the quote row of a default-built QuoteTable.
    EXPECT_EQ(data.QuoteGrid[MaxSlots], QuoteTable{}[0]);
    EXPECT_EQ(run.keys.Now(), 5);  // the five-second pause on "DELETING:"
    EXPECT_EQ(run.Row(1), "Stocks on File");
    // After deleting slot 5, slot 15 shows what was STOCK 16. In both cases slot 30 shows ".".
    EXPECT_EQ(run.Row(17), chosen == 5 ? " 15 STOCK 16             30  ." : " 15 STOCK 15             30  .");
    EXPECT_EQ(run.Row(19), "Do you wish to delete any other stocks (Y/[N])?");
    EXPECT_EQ(run.screen.At(17, 2), (Cell{'1', 10, 0}));
  }
}

TEST(DeleteStock, AnotherDeletionStartsAgain) {
  ScriptedApp run;
  FillAllSlots(run.app.data);
  // Slot 1 is deleted twice, first STOCK 1 and then STOCK 2, which moved up into it. Both "Y" and
  // "y" confirm, and "n" ends the entry normally without ProgramEnd.
  run.TypeLines({"1", "Y", "y", "1", "y", "n"});
  DeleteStock(run.app);
  EXPECT_EQ(run.app.data.StockTable[1], "STOCK 3");
  EXPECT_EQ(run.app.data.StockTable[29], ".");
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(DeleteStock, AnswersThatDeleteNothing) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> answers;
    // A value of 0 means the prompt row is not checked.
    int promptRow;  // where the number was asked last
  };
  const Case cases[] = {
      {"0 goes to the main menu", {"0"}, 19},
      {"Enter goes to the main menu", {""}, 19},
      {"31, -2 and 2.5 are asked again below; the last answer scrolls", {"31", "-2", "2.5", "0"}, 24},
      {"N at the confirmation", {"5", "N"}, 0},
      {"Enter at the confirmation", {"5", ""}, 0},
      {"x at the confirmation shows the list again", {"5", "x", "0"}, 19},
  };
  for (const Case& c : cases) {
    ScriptedApp run;
    FillAllSlots(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines(c.answers);
    DeleteStock(run.app);
    EXPECT_EQ(run.app.data.StockTable, before.StockTable) << c.what;
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid) << c.what;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << c.what;
    if (c.promptRow > 0) {
      // The first 44 characters are the prompt itself, so whatever was typed after it is ignored.
      EXPECT_EQ(run.Row(c.promptRow).substr(0, 44), "Enter the number of the stock to be deleted:") << c.what;
    }
  }
}

TEST(DeleteStock, AReservedSlotIsNotDeleted) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillAllSlots(run.app.data);
  // A slot carrying ReservedSlotMark is refused, even after its number is chosen.
  run.app.data.StockTable[5] = std::string(ReservedSlotMark);
  const DataSet before = run.app.data;
  run.TypeLines({"5"});
  // This key dismisses the "Press any key" message; the entry then returns without asking anything
  // more.
  run.keys.Press(Key::Char('k'));
  DeleteStock(run.app);
  EXPECT_EQ(run.Row(21), "This selection should not be deleted.");
  EXPECT_EQ(run.Row(23), "Press any key to continue.");
  EXPECT_EQ(run.screen.At(21, 1), (Cell{'T', 14, 0}));
  EXPECT_EQ(run.app.data.StockTable, before.StockTable);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vhq
