/*
 * Checks the data-set loading menu. It offers each data set whose configuration description is not
 * the unused marker, one row apiece inside a frame, and takes Y or N for each. On yes it reads the
 * set's A, B and C files into week dates, stock names and quotes under a busy notice. A file that
 * fails to open, is damaged or ends early gives a notice with the reason and returns to the menu,
 * with the tables as they were. LoadingRun sets colour mode and seven descriptions and runs the
 * menu with the data-files trap armed. Scripted keys and a fake file store drive each case, and
 * ProgramEnd is thrown when the script runs out.
 */
#include "dataset/loading.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/data_set_fixture.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::PutFixtureDataSet;
using testing::ScriptedApp;
using Names = std::vector<std::string>;

constexpr const char* Unused = " (Y/[N])? ";

// Descriptions of data sets 1 to 7 in the configuration lines.
void Describe(ScriptedApp& run, const Names& descriptions) {
  for (int n = 1; n <= 7; ++n) run.app.config.line[5 + n] = descriptions[n - 1];
}

struct LoadingRun : ScriptedApp {
  LoadingRun() {
    UseColorMode("COLOR");
    Describe(*this,
             {"GROWTH STOCKS", "UTILITIES", "MY IRA", "OIL STOCKS", "BLUE CHIPS", "SPECULATION", "OLD PORTFOLIO"});
  }
  // The loading activity as the menus start it.
  void Load() {
    RunArmed(app, TrapHandler::DataFilesTrap, [&] { DataSetLoadingMenu(app); });
  }
  const Cell& At(int row, int col) const { return screen.At(row, col); }
};

TEST(Loading, DataSetFourIsReadFileByFileUnderTheBusyNotice) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "full", 4);
  for (int n = 1; n <= 3; ++n) run.keys.TypeLine("");
  // Three Enters pass sets 1 to 3. " y " with blanks around it still accepts set 4.
  run.keys.TypeLine(" y ");
  run.Load();

  EXPECT_EQ(run.app.data.ActiveDataSet, "4");
  // The files are read in the order A, B, C.
  EXPECT_EQ(run.files.reads, (Names{"DATA4A.VHQ", "DATA4B.VHQ", "DATA4C.VHQ"}));
  EXPECT_EQ(run.screen.RowText(23).substr(60, 11), "Working... ");
  EXPECT_EQ(run.At(23, 61), (Cell{'W', 31, 0}));
  EXPECT_EQ(run.At(23, 71), (Cell{' ', 31, 0}));
  // After loading, the cursor stays hidden and the foreground is left at 15.
  EXPECT_FALSE(run.screen.CursorVisible());
  EXPECT_EQ(run.screen.Foreground(), 15);
  // No keys are left, so a successful load ends the menu without asking sets 5 to 7.
  EXPECT_EQ(run.keys.KeysLeft(), 0u);

  const DataSet& data = run.app.data;
  EXPECT_EQ(data.WeekDates[1], "01/06");
  EXPECT_EQ(data.WeekDates[60], "02/23");
  EXPECT_EQ(data.StockTable[13], "IBM");
  EXPECT_EQ(data.StockTable[30], "AMEX");
  EXPECT_EQ(data.QuoteGrid[1][1], 10.125f);
  EXPECT_EQ(data.QuoteGrid[30][59], 307.375f);
  // A quote of 15000000 and the repeating 0.3333333 both come back as exactly the float the test
  // names.
  EXPECT_EQ(data.QuoteGrid[8][60], 15000000.0f);
  EXPECT_EQ(data.QuoteGrid[9][60], 0.3333333f);
  // Slot 0 and week 0 are never filled, since the tables count from 1.
  EXPECT_EQ(data.StockTable[0], "");
  EXPECT_EQ(data.QuoteGrid[0][0], 0.0f);
}

TEST(Loading, MenuScreens) {
  LoadingRun run;
  // The menu is drawn over what the caller left.
  run.screen.SetColor(7, 1);
  run.screen.Clear();
  // Filling every cell with x shows which cells the menu paints and which it leaves.
  for (int row = 1; row <= 25; ++row) WriteAt(run.app, row, 1, std::string(80, 'x'));
  run.keys.TypeLine("");
  run.keys.TypeLine("n");
  // The script ends while data set 3 is asked.
  EXPECT_THROW(run.Load(), ProgramEnd);
  ExpectGoldenScreen(run.screen, "loading_menu_color");

  EXPECT_EQ(run.screen.RowText(12).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(run.At(12, 1), (Cell{' ', 0, 0}));
  // The frame spans columns 11 to 70, from row 12 to row 20, and the columns left of it on row 12
  // are blanked.
  EXPECT_EQ(run.screen.RowText(12).substr(10, 60), "\xDB" + std::string(58, '\xDF') + "\xDB");
  EXPECT_EQ(run.screen.RowText(20).substr(10, 60), "\xDB" + std::string(58, '\xDC') + "\xDB");
  EXPECT_EQ(run.screen.RowText(16).substr(10, 60), "\xDB" + std::string(58, ' ') + "\xDB");
  EXPECT_EQ(run.At(16, 40), (Cell{' ', 15, 4}));
  // "\xDB   GROWTH STOCKS" is 17 characters, plus 29 blanks, so the prompt takes columns 57 to 64.
  EXPECT_EQ(run.screen.RowText(13).substr(10, 54), "\xDB   GROWTH STOCKS" + std::string(29, ' ') + "(Y/[N])?");
  EXPECT_EQ(run.screen.RowText(15).substr(10, 10), "\xDB   MY IRA");
  EXPECT_EQ(run.screen.RowText(15).substr(56, 8), "(Y/[N])?");
  // The line of a data set ends after its description: the rest of the row keeps the frame.
  EXPECT_EQ(run.At(13, 70), (Cell{0xDB, 15, 4}));
  EXPECT_EQ(run.At(13, 71), (Cell{'x', 7, 1}));
  // The help line was shown with data set 1 and erased when data set 2 came.
  EXPECT_EQ(run.screen.RowText(23), std::string(80, ' '));
  EXPECT_EQ(run.At(23, 4), (Cell{' ', 0, 0}));
}

TEST(Loading, HelpLineWhileDataSetOneIsAsked) {
  LoadingRun run;
  EXPECT_THROW(run.Load(), ProgramEnd);
  EXPECT_EQ(run.Row(23), "   You may have up to seven data sets.  Press [ENTER] to scroll through them.");
  EXPECT_EQ(run.At(23, 4), (Cell{'Y', 15, 0}));
  // With no keys at all the script ends on the first question. The cursor waits at column 66, one
  // past the blank after the prompt at 57 to 64.
  EXPECT_EQ(run.screen.CursorRow(), 13);
  EXPECT_EQ(run.screen.CursorCol(), 66);
}

TEST(Loading, MonochromeMenuIsBrightWhiteOnBlack) {
  LoadingRun run;
  run.UseColorMode("NO COLOR");
  PutFixtureDataSet(run.files, "full", 2);
  run.keys.TypeLine("");
  run.keys.TypeLine("Y");
  run.Load();
  ExpectGoldenScreen(run.screen, "loading_menu_mono");
  // In monochrome the frame and the busy notice both use foreground 15 on background 0.
  EXPECT_EQ(run.At(14, 11), (Cell{0xDB, 15, 0}));
  EXPECT_EQ(run.At(23, 61), (Cell{'W', 15, 0}));
}

TEST(Loading, OnlyDataSetsInUseAreOffered) {
  LoadingRun run;
  Describe(run, {Unused, "UTILITIES", Unused, Unused, "BLUE CHIPS", Unused, Unused});
  run.keys.TypeLine("");
  EXPECT_THROW(run.Load(), ProgramEnd);
  // Without data set 1 there is neither frame nor help line; data set 2 is asked on row 14.
  EXPECT_EQ(run.Row(12), "");
  EXPECT_EQ(run.Row(13), "");
  // Set n is asked on row 12 + n whether or not earlier sets are shown, so set 2 is on row 14 and
  // set 5 on row 17.
  EXPECT_EQ(run.Row(14), "          \xDB   UTILITIES" + std::string(33, ' ') + "(Y/[N])?");
  EXPECT_EQ(run.Row(17), "          \xDB   BLUE CHIPS" + std::string(32, ' ') + "(Y/[N])?");
  EXPECT_EQ(run.Row(15), "");
  EXPECT_EQ(run.Row(23), "");
  // One Enter passes set 2, and the script ends while set 5 is asked, on row 17.
  EXPECT_EQ(run.screen.CursorRow(), 17);
}

TEST(Loading, NoDataSetInUseAsksNothing) {
  LoadingRun run;
  Describe(run, Names(7, Unused));
  run.app.data.ActiveDataSet = "3";
  run.keys.TypeLine("Y");
  run.Load();
  // With no set in use nothing is asked. The two keys of "Y" and Enter stay unread, and the active
  // set stays "3".
  EXPECT_EQ(run.keys.KeysLeft(), 2u);
  EXPECT_EQ(run.app.data.ActiveDataSet, "3");
  EXPECT_TRUE(run.files.reads.empty());
}

TEST(Loading, PassingEveryOfferKeepsTheDataSetLoadedBefore) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "full", 1);
  run.app.data.ActiveDataSet = "2";
  run.app.data.StockTable[1] = "KEPT";
  // Enter, "N" and "n" all pass a set. After the seventh answer the menu ends with nothing read,
  // and set 2's tables stay as they were.
  for (const char* answer : {"", "N", "n", "", "", "", ""}) run.keys.TypeLine(answer);
  run.Load();
  EXPECT_EQ(run.app.data.ActiveDataSet, "2");
  EXPECT_EQ(run.app.data.StockTable[1], "KEPT");
  EXPECT_TRUE(run.files.reads.empty());
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(Loading, AnyOtherAnswerLeavesTheMenuAtOnce) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "full", 4);
  run.keys.TypeLine("");
  run.keys.TypeLine("");
  run.keys.TypeLine("x");
  run.keys.TypeLine("Y");
  run.Load();
  // "x" for set 3 leaves the menu at once. Set 4 is never asked, and its "Y" with Enter stays
  // unread.
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  EXPECT_EQ(run.Row(16).find("OIL STOCKS"), std::string::npos);  // data set 4 never asked
  EXPECT_EQ(run.keys.KeysLeft(), 2u);
  EXPECT_TRUE(run.files.reads.empty());
}

// Files that end before their last entry: the program's own writers always write every line,
// so such a file is damaged, and it is refused like one that cannot be read.
TEST(Loading, AFileThatEndsEarlyIsRefusedAndTheTablesStayAsTheyWere) {
  const std::string full[] = {testing::FixtureFile("full", 'A'), testing::FixtureFile("full", 'B'),
                              testing::FixtureFile("full", 'C')};
  const auto cut = [](const std::string& content, int lines) {
    size_t end = 0;
    // Each step moves end past the next LF, so cut keeps the first `lines` lines with their line
    // ends.
    for (int line = 0; line < lines; ++line) end = content.find('\n', end) + 1;
    return content.substr(0, end);
  };
  std::string crOnly = full[1];
  // Without any LF the names file reads as a single line, so only 1 of 30 names is found.
  std::erase(crOnly, '\n');
  std::string ctrlZ = full[1];
  // The Ctrl-Z inside the thirteenth name ends the file there, so 13 names count as read.
  ctrlZ.replace(ctrlZ.find("IBM"), 3,
                "I\x1A"
                "BM");
  struct Case {
    char kind;
    std::string content;
    const char* reason;
  };
  const Case cases[] = {
      {'A', cut(full[0], 59), "DATA1A.VHQ ends after 59 of its 60 dates"},
      {'B', "", "DATA1B.VHQ ends after 0 of its 30 names"},
      {'B', crOnly, "DATA1B.VHQ ends after 1 of its 30 names"},
      {'B', cut(full[1], 29), "DATA1B.VHQ ends after 29 of its 30 names"},
      {'B', ctrlZ, "DATA1B.VHQ ends after 13 of its 30 names"},
      {'C', cut(full[2], 1799), "DATA1C.VHQ ends after 1799 of its 1800 quotes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    LoadingRun run;
    PutFixtureDataSet(run.files, "full", 1);
    run.files.Put(std::string("DATA1") + c.kind + ".VHQ", c.content);
    // What another data set left in the tables.
    testing::FillSlotsWithGaps(run.app.data);
    const DataSet before = run.app.data;
    run.keys.TypeLine("Y");
    // The script ends while the notice waits for a key.
    EXPECT_THROW(run.Load(), ProgramEnd);  // at the notice
    EXPECT_EQ(run.Row(8), "I could not find all of the data files I needed or the disk drive was not");
    EXPECT_EQ(run.Row(14), c.reason);
    EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
    // All three tables must equal the copy taken before, so a refused set changes nothing in them.
    EXPECT_EQ(run.app.data.WeekDates, before.WeekDates);
    EXPECT_EQ(run.app.data.StockTable, before.StockTable);
    EXPECT_EQ(run.app.data.QuoteGrid, before.QuoteGrid);
  }
}

TEST(Loading, AMissingFileGivesTheNoticeThenTheMenuAgain) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "missing_names", 1);
  run.app.data.WeekDates[1] = "KEPT";
  run.keys.TypeLine("Y");
  // With the names file missing, reading stops after the dates file. The key dismisses the notice,
  // and seven Enters then pass every set.
  run.keys.Press(Key::Of(Key::Kind::Function, 1));
  // The menu again: the user leaves it this time.
  for (int n = 1; n <= 7; ++n) run.keys.TypeLine("");
  run.Load();
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  EXPECT_FALSE(run.app.data.IsLoaded());
  EXPECT_EQ(run.app.data.WeekDates[1], "KEPT");  // nothing of the failed data set reaches the tables
  EXPECT_EQ(run.files.reads, (Names{"DATA1A.VHQ"}));
  EXPECT_EQ(run.Row(13).substr(0, 27), "          \xDB   GROWTH STOCKS");
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

TEST(Loading, TheRetryAfterAFailedReadLoadsTheDataSet) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "full", 3);
  // Only the first open of the quotes file fails. The first attempt reads A and B and gets the
  // notice, and the second attempt reads all three.
  run.files.FailOn(FileOp::Open, "DATA3C.VHQ", 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    run.keys.TypeLine("");
    run.keys.TypeLine("");
    run.keys.TypeLine("Y");
    if (attempt == 0) run.keys.Press(Key::Char(' '));
  }
  run.Load();
  EXPECT_EQ(run.app.data.ActiveDataSet, "3");
  EXPECT_EQ(run.files.reads, (Names{"DATA3A.VHQ", "DATA3B.VHQ", "DATA3A.VHQ", "DATA3B.VHQ", "DATA3C.VHQ"}));
  // Every file opened is closed again, including those of the failed attempt.
  EXPECT_EQ(run.files.OpenFiles(), 0);
  EXPECT_EQ(run.app.data.QuoteGrid[30][60], 307.5f);
}

TEST(Loading, AQuoteThatIsNoNumberRefusesTheDataSet) {
  LoadingRun run;
  PutFixtureDataSet(run.files, "full", 1);
  std::string quotes = testing::FixtureFile("full", 'C');
  // "10.1x5" is not a number, so the whole set is refused and quote [1][1] stays 0.
  quotes.replace(quotes.find(" 10.125 "), 8, " 10.1x5 ");
  run.files.Put("DATA1C.VHQ", quotes);
  run.keys.TypeLine("Y");
  run.keys.Press(Key::Char(' '));
  EXPECT_THROW(run.Load(), ProgramEnd);
  // The notice came, and the menu is asking again.
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  EXPECT_EQ(run.app.data.QuoteGrid[1][1], 0.0f);
  EXPECT_EQ(run.Row(13).substr(0, 27), "          \xDB   GROWTH STOCKS");
}

TEST(Loading, FixturesReadAsTheirTablesSay) {
  struct Case {
    const char* fixture;
    void (*check)(const DataSet&);
  };
  const Case cases[] = {
      {"partly_empty",
       [](const DataSet& d) {
         EXPECT_EQ(d.WeekDates[12], "03/24");
         EXPECT_EQ(d.WeekDates[13], "");
         EXPECT_EQ(d.StockTable[5], "COCA COLA");
         EXPECT_EQ(d.StockTable[6], EmptySlotMark);
         EXPECT_EQ(d.StockTable[7], "");
         EXPECT_EQ(d.QuoteGrid[5][12], 51.5f);
         EXPECT_EQ(d.QuoteGrid[6][1], 0.0f);
         EXPECT_EQ(d.QuoteGrid[1][13], 0.0f);
       }},
      {"reserved_slots",
       [](const DataSet& d) {
         EXPECT_EQ(d.StockTable[2], ReservedSlotMark);
         EXPECT_EQ(d.StockTable[5], ReservedSlotMark);
         EXPECT_EQ(d.QuoteGrid[5][40], 1.0f);
         EXPECT_EQ(d.StockTable[6], "DOW CHEM");
       }},
      {"minus_one_quotes",
       [](const DataSet& d) {
         EXPECT_EQ(d.QuoteGrid[1][3], -1.0f);
         EXPECT_EQ(d.QuoteGrid[4][60], -1.0f);
         EXPECT_EQ(d.QuoteGrid[2][3], 20.375f);
       }},
      {"comma_names",
       [](const DataSet& d) {
         // The comma splits the name; every later name moves on one slot, the last is lost.
         EXPECT_EQ(d.StockTable[3], "SEARS");
         // A comma ends a name, so "SEARS" and "ROEBUCK" fill two slots and every later name moves
         // on one slot.
         EXPECT_EQ(d.StockTable[4], "ROEBUCK");
         EXPECT_EQ(d.StockTable[5], "CHRYSLER");
         EXPECT_EQ(d.StockTable[30], "AT&T");
         EXPECT_EQ(d.QuoteGrid[30][1], 300.125f);
       }},
      {"lf_only",
       [](const DataSet& d) {
         // Files whose lines end in LF alone read the same as CR LF files.
         EXPECT_EQ(d.WeekDates[60], "02/23");
         EXPECT_EQ(d.StockTable[30], "AMEX");
         EXPECT_EQ(d.QuoteGrid[10][60], 1234567.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    LoadingRun run;
    PutFixtureDataSet(run.files, c.fixture, 1);
    run.keys.TypeLine("Y");
    run.Load();
    EXPECT_EQ(run.app.data.ActiveDataSet, "1");
    c.check(run.app.data);
  }
}

}  // namespace
}  // namespace vhq
