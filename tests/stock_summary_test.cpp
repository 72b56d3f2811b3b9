// The individual stock summary: the stock choice, the screen summary, and the printed
// summaries of one stock and of all stocks, byte for byte.
#include "analysis/stock_summary.hpp"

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
using testing::PutStock;
using testing::ScriptedApp;

// Slot numbers that SetUp fills and the tests type as replies; reply "14", for example, picks
// TENWEEKS.
constexpr int Small = 13, TenWeeks = 14, NoClose = 15, Holed = 18;

// Slot 13: closes in weeks 1 to 6 but none in week 3.
float SmallPrice(int w) {
  // Indexed by week; index 0 is unused, and week 3's 0 means it has no close.
  static constexpr float prices[] = {0, 4, 6, 0, 8, 10, 12};
  // Weeks after 6 have no close, and the guard keeps the index inside the seven entries.
  return w <= 6 ? prices[w] : 0;
}

// The printed summary of SmallPrice, whatever the slot's name.
std::string SmallJob(const std::string& name) {
  // Week 3 (01/19) has no row because it has no close, yet its 0 still counts in the averages: the
  // 4 WMA of week 4 is (4+6+0+8)/4 = 4.500, and of week 5 is (6+0+8+10)/4 = 6.000.
  const std::vector<std::string> lines = {
      "",
      "",
      "",
      "Individual summary of " + name,
      "  " + std::string(77, '_'),
      "",
      "    DATE       CLOSE       4 WMA +     12 WMA +     30 WMA + |ABCDEF|SIGNAL",
      "  " + std::string(77, '_'),
      "",
      "    01/05      4.000       0.000 .      0.000 .      0.000 . |......|.",
      "    01/12      6.000       0.000 .      0.000 .      0.000 . |......|.",
      "    01/26      8.000       4.500 .      0.000 .      0.000 . |......|.",
      "    02/02     10.000       6.000 +      0.000 .      0.000 . |+.....|.",
      "    02/09     12.000       0.000 .      0.000 .      0.000 . |......|.",
      "",
  };
  std::string job;
  for (const std::string& line : lines) job += line + "\r\n";
  // Each line ends in "\r\n", and the job closes with a rule of 77 '=' followed by a form feed.
  return job + "  " + std::string(77, '=') + "\f\r\n";
}

// A row of texts placed at the given columns, blanks between them.
std::string Placed(std::initializer_list<std::pair<int, std::string>> pieces) {
  // Each resize pads with blanks up to col-1, so pieces must come in rising, non-overlapping
  // columns, or resize cuts earlier text. For example, Placed({{1, " 1 "}, {5, "ACME"}}) gives " 1
  // ACME".
  std::string row;
  for (const auto& [col, text] : pieces) {
    row.resize(static_cast<size_t>(col - 1), ' ');
    row += text;
  }
  return row;
}

// These are the list's first and last rows. Slot n has its number at column 1 and name at 5, and
// slot n+15 has its number at 25 and name at 30; slot 30 shows no name.
const std::string ListRow1 = Placed({{1, " 1 "}, {5, "ACME"}, {25, " 16 "}, {30, "PAGE2CO"}});
const std::string ListRow15 = Placed({{1, " 15 "}, {5, "NOCLOSE"}, {25, " 30"}});

class StockSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.UseColorMode("COLOR");
    testing::FillReportFixture(s.app.data);
    PutStock(s.app.data, Small, "SMALL", SmallPrice);
    PutStock(s.app.data, TenWeeks, "TENWEEKS", [](int w) { return w <= 10 ? static_cast<float>(w) : 0.0f; });
    PutStock(s.app.data, NoClose, "NOCLOSE", [](int) { return 0.0f; });
    PutStock(s.app.data, Holed, "HOLED", [](int w) { return w == 50 ? 0.0f : 10.0f; });
    s.app.data.ActiveDataSet = "1";
  }
  void Run(Output output) { StockSummary(s.app, output); }
  // Used where the summary waits for input the script does not supply, so the run ends with
  // ProgramEnd.
  void RunUntilKeysRunOut(Output output) { EXPECT_THROW(StockSummary(s.app, output), ProgramEnd); }
  // The dates that start the week rows of the screen summary, from row 4 on.
  std::vector<std::string> ScreenDates() const {
    std::vector<std::string> dates;
    // Takes the first five characters of each row from row 4 until the "Press" row, so the count
    // is the number of week rows shown.
    for (int row = 4; row <= 25 && s.Row(row).rfind("Press", 0) != 0; ++row) dates.push_back(s.Row(row).substr(0, 5));
    return dates;
  }

  ScriptedApp s;
};

TEST_F(StockSummaryTest, ChoiceListsTheSlotsInTwoColumns) {
  // With no keys, the run stops at the stock number prompt.
  RunUntilKeysRunOut(Output::Screen);
  ExpectGoldenScreen(s.screen, "analysis_stock_choice");
  EXPECT_EQ(s.Row(1), "Stocks on File");
  EXPECT_EQ(s.Row(3), ListRow1);
  EXPECT_EQ(s.Row(8), Placed({{1, " 6 "}, {5, "----------"}, {25, " 21"}}));
  EXPECT_EQ(s.Row(12), Placed({{1, " 10 "}, {5, "A VERY LONG NAME"}, {25, " 25"}}));
  EXPECT_EQ(s.Row(17), ListRow15);
  EXPECT_EQ(s.screen.At(3, 2), (Cell{'1', 10, 0}));
  EXPECT_EQ(s.Row(18), "");
  EXPECT_EQ(s.Row(19), "Enter stock number:");
  EXPECT_EQ(s.screen.At(19, 1), (Cell{'E', 15, 0}));
}

TEST_F(StockSummaryTest, OutOfRangeRepliesRepeatTheListBelow) {
  // None of these replies leaves or picks a slot; each repeats the list and asks again.
  for (const char* reply : {"31", "-2", "0.5"}) {
    for (Output output : {Output::Screen, Output::Printer}) {
      SCOPED_TRACE(std::string(reply) + (output == Output::Printer ? " printer" : " screen"));
      const std::string prompt =
          output == Output::Printer ? "Enter stock number or [0] for ALL stocks:" : "Enter stock number:";
      s.keys.TypeLine(reply);
      RunUntilKeysRunOut(output);
      // The list comes again below, without clearing; the screen scrolls to make room.
      EXPECT_EQ(s.Row(8), prompt + " " + reply);
      EXPECT_EQ(s.Row(9), ListRow1);
      EXPECT_EQ(s.Row(23), ListRow15);
      EXPECT_EQ(s.Row(24), "");
      EXPECT_EQ(s.Row(25), prompt);
    }
  }
}

// BOLT has 19 rows on rows 4 to 22, ending at week 60 (02/22), so the first shown is week 42
// (10/19).
TEST_F(StockSummaryTest, ScreenShowsTheLastNineteenWeeks) {
  s.keys.TypeLine("2");
  RunUntilKeysRunOut(Output::Screen);
  ExpectGoldenScreen(s.screen, "analysis_stock_screen");
  EXPECT_EQ(s.Row(1), "Individual summary of BOLT");
  EXPECT_EQ(s.Row(2), std::string(80, '_'));
  EXPECT_EQ(s.Row(3), "DATE         CLOSE       4 WMA +     12 WMA +     30 WMA + |ABCDEF|BUY/SELL/HOLD");
  EXPECT_EQ(s.Row(4), "10/19       42.000      40.500 +     36.500 +     27.500 + |++++++|BUY");
  EXPECT_EQ(s.Row(22), "02/22       60.000      58.500 +     54.500 +     45.500 + |++++++|BUY");
  EXPECT_EQ(s.Row(23), "Press any key to continue");
  // The row colour follows the signal: 11 for BUY here, and in the next test 7 for no signal, 12
  // for WATCH LIST and 14 for HOLD.
  EXPECT_EQ(s.screen.At(4, 1).fg, 11);
  EXPECT_EQ(s.screen.At(23, 1).fg, 15);
}

TEST_F(StockSummaryTest, ScreenRowsForYoungHoledAndEmptyStocks) {
  struct Case {
    const char* reply;
    std::string title;
    size_t rows;
    int row;  // a row to check, and its text
    std::string text;
    int fg;
  };
  const std::string none = "01/05        0.000       0.000 .      0.000 .      0.000 . |......|.";
  // TENWEEKS closes in weeks 1 to 10, so it shows 10 rows. Row 8 is week 5, whose 4 WMA is
  // (2+3+4+5)/4 = 3.5; row 13 is week 10, whose 4 WMA is (7+8+9+10)/4 = 8.5. For HOLED, row 12 is
  // week 50: (10+10+10+0)/4 = 7.5, 110/12 = 9.167 and 290/30 = 9.667.
  const Case cases[] = {
      {"14", "TENWEEKS", 10, 4, "01/05        1.000       0.000 .      0.000 .      0.000 . |......|.", 7},
      {"14", "TENWEEKS", 10, 8, "02/02        5.000       3.500 +      0.000 .      0.000 . |+.....|.", 7},
      {"14", "TENWEEKS", 10, 13, "03/09       10.000       8.500 +      0.000 .      0.000 . |+.....|.", 7},
      {"15", "NOCLOSE", 1, 4, none, 7},
      {"19", ".", 1, 4, none, 7},  // an empty slot is reported like a stock without quotes
      // Week 50 has no close: listed with 0.000, and the 0 inside the windows lowers the means.
      {"18", "HOLED", 19, 12, "12/14        0.000       7.500 -      9.167 -      9.667 - |------|WATCH LIST", 12},
      {"18", "HOLED", 19, 13, "12/21       10.000       7.500 +      9.167 -      9.667 - |+-----|HOLD", 14},
      // Fractional replies take the nearest slot, halves the even one.
      {"13.5", "TENWEEKS", 10, 4, "01/05        1.000       0.000 .      0.000 .      0.000 . |......|.", 7},
      {"12.5", "+New Lows", 19, 4, "10/19       10.000      12.500 +     10.833 -     10.333 - |+++-+-|HOLD", 14},
  };
  // Slot 19 is set to ".", the name that marks an empty slot.
  s.app.data.StockTable[19] = ".";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    s.keys.TypeLine(c.reply);
    RunUntilKeysRunOut(Output::Screen);
    EXPECT_EQ(s.Row(1), "Individual summary of " + c.title);
    EXPECT_EQ(ScreenDates().size(), c.rows);
    EXPECT_EQ(s.Row(c.row), c.text);
    EXPECT_EQ(s.screen.At(c.row, 1).fg, c.fg);
    EXPECT_EQ(s.Row(4 + static_cast<int>(c.rows)), "Press any key to continue");
  }
}

// On the screen path, 0 leaves at once with nothing below the prompt. Slot 6 is a reserved slot:
// its notice takes the one pressed key, and nothing is printed.
TEST_F(StockSummaryTest, ScreenPathLeavesOnZeroAndRefusesReservedSlots) {
  s.keys.TypeLine("0");
  Run(Output::Screen);
  EXPECT_EQ(s.Row(19), "Enter stock number: 0");
  EXPECT_EQ(s.Row(20), "");

  s.keys.TypeLine("6");
  s.keys.Press(Key::Char(' '));
  Run(Output::Screen);
  EXPECT_EQ(s.Row(21), "This selection holds no stock or data.");
  EXPECT_EQ(s.Row(23), "Press any key to continue.");
  EXPECT_EQ(s.screen.At(21, 1).fg, 14);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
  EXPECT_TRUE(s.printer.jobs.empty());
}

TEST_F(StockSummaryTest, ScreenSummaryReturnsAfterAKey) {
  s.keys.TypeLine("2");
  // Any key, even an arrow, ends the summary's wait.
  s.keys.Press(Key::Of(Key::Kind::Arrow, 1));
  Run(Output::Screen);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST_F(StockSummaryTest, PrintsOneStockByteForByte) {
  s.keys.TypeLine("13");
  Run(Output::Printer);
  ASSERT_EQ(s.printer.jobs.size(), 1u);
  EXPECT_EQ(s.printer.jobs[0], SmallJob("SMALL"));
  EXPECT_EQ(s.app.ErrorTrap, TrapHandler::PrinterTrap);
  EXPECT_EQ(s.screen.RowText(12).substr(58, 8), "Printing");
  EXPECT_EQ(s.screen.At(12, 59).fg, 31);
}

TEST_F(StockSummaryTest, PrintsTheLastFortyWeeksWithACloseOnly) {
  // Only weeks 21 to 60 with a close are printed; week 50 has none, which leaves 39 rows. The job
  // has 9 header lines, those 39 rows, and a closing blank line and rule, so 50 line ends.
  s.keys.TypeLine("18");  // closes in every week but 50
  Run(Output::Printer);
  ASSERT_EQ(s.printer.jobs.size(), 1u);
  const std::string& job = s.printer.jobs[0];
  ExpectGoldenPrintJob(job, "stock_summary_slot18");
  EXPECT_EQ(job.find("    05/18 "), std::string::npos);                 // week 20 is one too early
  EXPECT_NE(job.find("\r\n    05/25     10.000 "), std::string::npos);  // week 21
  EXPECT_EQ(job.find("    12/14 "), std::string::npos);                 // week 50, no close
  EXPECT_NE(job.find("\r\n    02/22     10.000 "), std::string::npos);  // week 60
  size_t lines = 0;
  for (char ch : job) lines += ch == '\n';
  EXPECT_EQ(lines, 9u + 39u + 2u);

  s.printer.jobs.clear();
  s.keys.TypeLine("15");  // no close at all: the frame without rows
  Run(Output::Printer);
  ASSERT_EQ(s.printer.jobs.size(), 1u);
  // With no closes, the blank after the second rule is followed directly by the closing blank and
  // rule.
  EXPECT_NE(s.printer.jobs[0].find(std::string(77, '_') + "\r\n\r\n\r\n  " + std::string(77, '=') + "\f\r\n"),
            std::string::npos);
}

// Slots 1 to 5: a stock, a reserved slot, a stock, an empty slot, a stock never reached.
void FillAllStocksSet(DataSet& data) {
  // The set is cleared first, so only these five slots hold stocks.
  data = DataSet{};
  testing::FillWeekDates(data);
  PutStock(data, 1, "ACME", SmallPrice);
  // Slot 2's name marks a reserved slot, so it is skipped despite its closes. The "." in slot 4
  // ends the run, so CRANE in slot 5 is never printed.
  PutStock(data, 2, "----------", [](int) { return 1.0f; });
  PutStock(data, 3, "BOLT", SmallPrice);
  PutStock(data, 4, ".", [](int) { return 0.0f; });
  PutStock(data, 5, "CRANE", SmallPrice);
  data.ActiveDataSet = "1";
}

TEST_F(StockSummaryTest, AllStocksRunPrintsEachStockUpToTheFirstEmptySlot) {
  FillAllStocksSet(s.app.data);
  s.keys.TypeLine("0");
  // " y " is accepted, while "yes" and "Yes" are refused below, so blanks are trimmed and the
  // answer must be a lone Y or y.
  s.keys.TypeLine(" y ");
  Run(Output::Printer);
  EXPECT_EQ(s.Row(19), "You have chosen to printout all active reports.");
  EXPECT_EQ(s.screen.At(19, 1).fg, 12);
  EXPECT_EQ(s.Row(21), "Are you sure you want to do this (Y/[N])?  y");
  EXPECT_EQ(s.screen.At(21, 44).fg, 15);
  ASSERT_EQ(s.printer.jobs.size(), 2u);
  EXPECT_EQ(s.printer.jobs[0], SmallJob("ACME"));
  EXPECT_EQ(s.printer.jobs[1], SmallJob("BOLT"));
}

TEST_F(StockSummaryTest, AllStocksRunNeedsAYes) {
  FillAllStocksSet(s.app.data);
  for (const char* reply : {"", "N", "yes", "Yes"}) {
    s.keys.TypeLine("0");
    s.keys.TypeLine(reply);
    Run(Output::Printer);
  }
  EXPECT_TRUE(s.printer.jobs.empty());
  s.keys.TypeLine("0");
  s.keys.TypeLine("Y");
  Run(Output::Printer);
  EXPECT_EQ(s.printer.jobs.size(), 2u);
}

// A printer that takes `good` jobs and then fails like one that went off line.
class FailingPrinter : public Printer {
 public:
  explicit FailingPrinter(int good) : good_(good) {}
  // good_ is decremented after the test: with 1, the first job is kept and the second throws
  // DeviceFailure, so jobs holds only delivered jobs.
  void Deliver(const std::string& job) override {
    if (good_-- <= 0) throw DeviceFailure(Device::Printer, "off line");
    jobs.push_back(job);
  }
  std::vector<std::string> jobs;

 private:
  int good_;
};

TEST(StockSummaryPrinterFailure, EndsTheAllStocksRunAndTheNextPrintIsOneStock) {
  ScriptedApp s;
  FailingPrinter printer(1);
  // The app uses the scripted devices, but with this printer.
  App app(Devices{s.screen, s.keys, s.files, s.shell, printer, s.graphics});
  app.config.line[1] = "COLOR";
  FillAllStocksSet(app.data);
  s.keys.TypeLine("0");
  s.keys.TypeLine("Y");
  s.keys.Press(Key::Char(' '));  // for the printer notice
  StockSummary(app, Output::Printer);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
  EXPECT_EQ(s.Row(8), "We have encountered an error!  Is your printer on-line?");
  ASSERT_EQ(printer.jobs.size(), 1u);  // what was printed stays printed
  EXPECT_EQ(printer.jobs[0], SmallJob("ACME"));

  FailingPrinter working(10);
  App again(Devices{s.screen, s.keys, s.files, s.shell, working, s.graphics});
  // The second app takes the first app's ProgramState, so it starts from the data and settings the
  // failed run left. Reply 1 then prints a single ACME job, which shows the all-stocks run left no
  // mode behind.
  static_cast<ProgramState&>(again) = static_cast<ProgramState&>(app);
  s.keys.TypeLine("1");
  StockSummary(again, Output::Printer);
  ASSERT_EQ(working.jobs.size(), 1u);
  EXPECT_EQ(working.jobs[0], SmallJob("ACME"));
}

TEST_F(StockSummaryTest, SingleStockPrinterFailureShowsTheNotice) {
  // The off-line printer fails on the first job, and the pressed space is taken by the notice.
  s.printer.offLine = true;
  s.keys.TypeLine("1");
  s.keys.Press(Key::Char(' '));
  Run(Output::Printer);
  EXPECT_EQ(s.Row(10), "Make sure your printer is turned on and working properly.");
  EXPECT_EQ(s.Row(23).substr(26), "Press any key to continue");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vhq
