/*
 * Tests for RenameStock. A ScriptedApp types a slot number, a Y/[N] confirmation, a new name and
 * the answer to "rename any other stocks". The tests check the StockTable, that QuoteGrid never
 * changes, the screen rows and colours, and that every typed key was read. Runs that stop early
 * end in ProgramEnd at the prompt named beside the call.
 */
#include "entry/rename_stock.hpp"

#include <gtest/gtest.h>

#include <string>

#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::FillSlotsWithGaps;
using testing::ScriptedApp;

TEST(RenameStock, ANewNameCutTo11AndTheQuotesStay) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillSlotsWithGaps(run.app.data);
  const DataSet before = run.app.data;
  // Leading spaces are dropped and the 15 letters are cut to the first 11, giving "ABCDEFGHIJK".
  run.TypeLines({"4", "y", "  ABCDEFGHIJKLMNO  "});
  EXPECT_THROW(RenameStock(run.app), ProgramEnd);  // at "any other stocks"
  EXPECT_EQ(run.app.data.StockTable[4], "ABCDEFGHIJK");
  EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid);
  EXPECT_EQ(run.Row(1), "Stocks on File");
  EXPECT_EQ(run.Row(6), " 4  ABCDEFGHIJK          19  STOCK 19");
  EXPECT_EQ(run.Row(19), "Do you want to rename any other stocks (Y/[N])?");
  EXPECT_EQ(run.screen.At(1, 1), (Cell{'S', 14, 0}));
  EXPECT_EQ(run.screen.At(6, 2), (Cell{'4', 10, 0}));

  ScriptedApp asked;
  asked.UseColorMode("COLOR");
  FillSlotsWithGaps(asked.app.data);
  asked.TypeLines({"4", "y"});
  EXPECT_THROW(RenameStock(asked.app), ProgramEnd);  // at the new name
  EXPECT_EQ(asked.Row(8), "The stock you have chosen to rename is: STOCK 4");
  EXPECT_EQ(asked.Row(11), "Is this the stock you want to rename (Y/[N])? y");
  EXPECT_EQ(asked.Row(14), "Enter the new stock name:");
  EXPECT_EQ(asked.screen.At(8, 1), (Cell{'T', 14, 0}));
  EXPECT_EQ(asked.screen.At(8, 41), (Cell{'S', 15, 0}));
  EXPECT_EQ(asked.screen.At(11, 1), (Cell{'I', 11, 0}));
  EXPECT_EQ(asked.screen.At(14, 1), (Cell{'E', 10, 0}));
  // "Enter the new stock name:" fills 25 columns, so with one space the cursor waits at column 27.
  EXPECT_EQ(asked.screen.CursorCol(), 27);
  ExpectGoldenScreen(asked.screen, "rename_stock_name_color");
}

TEST(RenameStock, OneAfterAnotherAndAnEmptyName) {
  ScriptedApp run;
  FillSlotsWithGaps(run.app.data);
  // An empty name is stored as empty, and both "y" and "Y" confirm.
  run.TypeLines({"1", "y", "", "Y", "2", "Y", "BETA", "n"});
  RenameStock(run.app);
  EXPECT_EQ(run.app.data.StockTable[1], "");
  EXPECT_EQ(run.app.data.StockTable[2], "BETA");
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(RenameStock, AFreeSlotPickedIsNotYetNamedEvenWhenLeft) {
  ScriptedApp run;
  FillSlotsWithGaps(run.app.data);
  run.TypeLines({"3"});
  EXPECT_THROW(RenameStock(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(8), "The stock you have chosen to rename is: NOT YET NAMED");

  ScriptedApp left;
  FillSlotsWithGaps(left.app.data);
  left.TypeLines({"3", "N"});
  RenameStock(left.app);
  // Answering N leaves the picked free slot showing "NOT YET NAMED" in the table, while slot 7,
  // never picked, keeps its ".".
  EXPECT_EQ(left.app.data.StockTable[3], "NOT YET NAMED");
  EXPECT_EQ(left.app.data.StockTable[7], ".");
  EXPECT_EQ(left.keys.KeysLeft(), 0u);
}

TEST(RenameStock, AFractionNamesTheNearestSlotHalvesTheEvenOne) {
  ScriptedApp run;
  FillSlotsWithGaps(run.app.data);
  // Halves round to the even slot, so 2.5 names slot 2 and 3.5 names slot 4, while 29.6 rounds to
  // slot 30.
  run.TypeLines({"2.5", "y", "TWO", "y", "3.5", "y", "FOUR", "y", "29.6", "y", "THIRTY", "n"});
  RenameStock(run.app);
  EXPECT_EQ(run.app.data.StockTable[2], "TWO");
  EXPECT_EQ(run.app.data.StockTable[4], "FOUR");
  EXPECT_EQ(run.app.data.StockTable[30], "THIRTY");
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(RenameStock, NumbersOutside1To30GoToTheMainMenu) {
  // The range is tested on the typed value: 0.6 and 30.4 would round into it.
  for (const char* number : {"0", "", "31", "-1", "0.6", "30.4"}) {
    ScriptedApp run;
    FillSlotsWithGaps(run.app.data);
    const DataSet before = run.app.data;
    run.TypeLines({number});
    RenameStock(run.app);
    EXPECT_EQ(run.app.data.StockTable, before.StockTable) << number;
    EXPECT_EQ(run.keys.KeysLeft(), 0u) << number;
  }
}

TEST(RenameStock, AReservedSlotIsNotRenamed) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  FillSlotsWithGaps(run.app.data);
  const DataSet before = run.app.data;
  run.TypeLines({"5"});
  // A letter key clears the notice, and the function returns with no name changed.
  run.keys.Press(Key::Char('k'));
  RenameStock(run.app);
  EXPECT_EQ(run.Row(19), "Rename the stock at which number: 5");
  EXPECT_EQ(run.Row(21), "This selection should not be renamed.");
  EXPECT_EQ(run.Row(23), "Press any key to continue.");
  EXPECT_EQ(run.screen.At(21, 1), (Cell{'T', 14, 0}));
  EXPECT_EQ(run.app.data.StockTable, before.StockTable);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vhq
