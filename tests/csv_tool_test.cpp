// The CSV companion: CSV text, export and the two imports on the tables, and the command with
// its files, its refusals and the folder's lock.
#include "csv/csv_tool.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_files.hpp"
#include "csv/csv_text.hpp"
#include "csv/csv_transfer.hpp"
#include "platform/folder_lock.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;

// Week w ends on day w of a month: 01/01 to 02/30 (the rules do not know month lengths).
std::string DateOfWeek(int week) {
  char date[6];
  // Week 31 gives (31 - 1) / 30 + 1 = 2 and (31 - 1) % 30 + 1 = 1, so "02/01", and week 60 gives
  // "02/30". The six-byte buffer holds the five characters and the terminating null.
  std::snprintf(date, sizeof date, "%02d/%02d", (week - 1) / 30 + 1, (week - 1) % 30 + 1);
  return date;
}

// Four stocks (one with an umlaut, one with no quote in some weeks), an empty slot, a reserved
// slot, and 60 dated weeks.
DataSet SampleDataSet() {
  DataSet data;
  for (int slot = 1; slot <= MaxSlots; ++slot) data.StockTable[slot] = std::string(EmptySlotMark);
  data.StockTable[1] = "ACME";
  // The export test expects this byte to come out as a two-byte UTF-8 sequence in the header.
  data.StockTable[2] = "M\x81ller AG";
  data.StockTable[3] = std::string(ReservedSlotMark);
  data.StockTable[5] = "+New Highs";
  data.StockTable[6] = "Gaps";
  for (int week = 1; week <= MaxWeeks; ++week) {
    data.WeekDates[week] = DateOfWeek(week);
    data.QuoteGrid[1][week] = 10.125f + week;
    // These values are large enough that the export writes them with an exponent: week 1 gives
    // 10001000, written as "1.0001E+07".
    data.QuoteGrid[2][week] = 1e7f + week * 1000;
    data.QuoteGrid[3][week] = 1;
    // The value is zero in weeks 7, 14 and so on, which gives this stock weeks without a quote as
    // well.
    data.QuoteGrid[5][week] = static_cast<float>(week % 7);
    // Week 1 gives 0.0625, exported as ".0625". Weeks 3, 6 and so on hold 0, which the export
    // writes as an empty cell.
    data.QuoteGrid[6][week] = week % 3 == 0 ? 0 : 0.0625f * week;
  }
  return data;
}

bool SameTables(const DataSet& a, const DataSet& b) {
  // Only the three tables are compared, so the active data set's name never affects the result.
  return a.StockTable == b.StockTable && a.WeekDates == b.WeekDates && a.QuoteGrid == b.QuoteGrid;
}

TEST(CsvText, ReadsWhatSpreadsheetsWrite) {
  const CsvReading reading =
      ReadCsv("\xEF\xBB\xBFname,close\r\n\r\n\"Smith, \"\"Jr\"\"\",1.5\n\"two\nlines\",2\n  \nlast");
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.rows.size(), 4u);
  EXPECT_EQ(reading.rows[0].fields, (std::vector<std::string>{"name", "close"}));
  EXPECT_EQ(reading.rows[1].fields, (std::vector<std::string>{"Smith, \"Jr\"", "1.5"}));
  EXPECT_EQ(reading.rows[1].line, 3);
  EXPECT_EQ(reading.rows[2].fields, (std::vector<std::string>{"two\nlines", "2"}));
  EXPECT_EQ(reading.rows[3].line, 7);
  // An unclosed quote runs to the end of the text, and the error names the line where its row
  // began.
  EXPECT_EQ(ReadCsv("a,\"open\n").error, "line 1: a quoted field has no closing quote");
  EXPECT_EQ(CsvField("plain"), "plain");
  // A field holding a comma or a quote is wrapped in quotes, with each inner quote doubled.
  EXPECT_EQ(CsvField("a,\"b\""), "\"a,\"\"b\"\"\"");
}

TEST(CsvExport, OneColumnPerStockAndOneRowPerWeek) {
  const std::string csv = ExportCsv(SampleDataSet());
  std::istringstream lines(csv);
  std::string header, week1, week3;
  std::getline(lines, header);
  std::getline(lines, week1);
  // This read takes week 2 into week3, and the next read overwrites it with week 3.
  std::getline(lines, week3);
  std::getline(lines, week3);
  EXPECT_EQ(header, "week,date,ACME,M\xC3\xBCller AG,+New Highs,Gaps");
  // 10.125 + 1 = 11.125, 1e7 + 1000 = 10001000, 1 % 7 = 1, and 0.0625 × 1.
  EXPECT_EQ(week1, "1,01/01,11.125,1.0001E+07,1,.0625");
  EXPECT_EQ(week3, "3,01/03,13.125,1.0003E+07,3,");  // no quote: an empty cell
  // That is one header line plus one line per week, for all 60 weeks.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 61);
}

// Export, then every week's closes imported in order into a data set with the same stocks and
// nothing else: each new date rolls the window, and the tables come back as they were.
TEST(CsvImport, ExportThenWeekByWeekImportGivesTheSameTables) {
  const DataSet original = SampleDataSet();
  const CsvReading exported = ReadCsv(ExportCsv(original));
  ASSERT_EQ(exported.rows.size(), 61u);
  const std::vector<std::string>& names = exported.rows[0].fields;
  // The stocks are copied, but the dates and quotes start empty. Each import of a new date then
  // moves the window on by one week, so after 60 imports the dates sit in the weeks they came
  // from.
  DataSet rebuilt;
  rebuilt.StockTable = original.StockTable;
  for (size_t row = 1; row < exported.rows.size(); ++row) {
    const std::vector<std::string>& cells = exported.rows[row].fields;
    std::string week;
    for (size_t column = 2; column < cells.size(); ++column) {
      // Empty cells are left out, so a week without a quote stays zero. Names are quoted again
      // with CsvField because the file built here is itself CSV, with no header line.
      if (!cells[column].empty()) week += CsvField(names[column]) + "," + cells[column] + "\n";
    }
    // Column 1 of the export holds the week's date.
    const ImportOutcome outcome = ImportWeek(rebuilt, week, cells[1]);
    ASSERT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  }
  EXPECT_TRUE(SameTables(rebuilt, original));
}

TEST(CsvImport, AWeekWhoseDateIsThereIsFilledInPlace) {
  DataSet data = SampleDataSet();
  data.WeekDates[58] = "02/30";  // the same date twice: the newest week takes it
  // The date is given as year-month-day, yet it is matched to the week dated "02/30".
  const ImportOutcome outcome = ImportWeek(data, "name,close\nGaps,7.5\n", "2025-02-30");
  ASSERT_TRUE(outcome.problems.empty());
  EXPECT_EQ(outcome.summary, "1 close stored in week 60 (02/30).");
  EXPECT_EQ(data.QuoteGrid[6][60], 7.5f);
  EXPECT_EQ(data.QuoteGrid[6][58], SampleDataSet().QuoteGrid[6][58]);
  EXPECT_EQ(data.QuoteGrid[1][60], SampleDataSet().QuoteGrid[1][60]);  // not named: kept
  // The date was already held, so the window does not roll and week 1 keeps its date.
  EXPECT_EQ(data.WeekDates[1], "01/01");                               // no roll
}

TEST(CsvImport, HistoryGoesIntoTheWeeksOfItsDates) {
  DataSet data = SampleDataSet();
  // "01/02" is week 2. "2024-02-05" is month 2, day 5: week 30 + 5 = 35. "12/24" is not the date
  // of any week, so it is left out and counted in the summary.
  const ImportOutcome outcome = ImportHistory(data, "Date,Close\n01/02,5\n2024-02-05,6\n12/24,7\n", "Gaps");
  ASSERT_TRUE(outcome.problems.empty());
  EXPECT_EQ(outcome.summary, "2 weeks of \"Gaps\" filled; 1 date of the file the data set does not hold was left out.");
  EXPECT_EQ(data.QuoteGrid[6][2], 5.0f);
  EXPECT_EQ(data.QuoteGrid[6][35], 6.0f);
  EXPECT_EQ(data.QuoteGrid[1][2], SampleDataSet().QuoteGrid[1][2]);
}

TEST(CsvImport, RefusalsSayWhyAndChangeNothing) {
  struct Case {
    bool week;  // import-week, else import-history
    std::string csv;
    std::string dateOrStock;
    std::string problem;
  };
  const Case cases[] = {
      {true, "ACME,1\nZinc,2\n", "03/01", "line 2: the data set has no stock named \"Zinc\""},
      {true, "acme,1\n", "03/01", "line 1: the data set has no stock named \"acme\""},
      {true, "ACME,1.2.3\n", "03/01", "line 1: the close \"1.2.3\" is not a number"},
      {true, "ACME,\n", "03/01", "line 1: the close \"\" is not a number"},
      {true, "ACME,-4\n", "03/01", "line 1: the close \"-4\" is negative"},
      {true, "ACME,1\n", "13/01", "the date \"13/01\" is refused: The month date must be between 01 and 12"},
      {true, "ACME,1\n", "3/1", "the date \"3/1\" is refused: The month date must comprise two numbers"},
      {true, "ACME,1\n", "", "a date is missing"},
      {true, "\"AC,ME\",1\n", "03/01", "line 1: the name \"AC,ME\" holds a comma, which no stock name can hold"},
      {true,
       "\xE2\x82\xAC"
       "uro,1\n",
       "03/01",
       "line 1: the name \"\xE2\x82\xAC"
       "uro\" holds \"\xE2\x82\xAC\", which the program's character set lacks"},
      {true, "ACME,1\nACME,2\n", "03/01", "line 2: the stock \"ACME\" is named twice"},
      {true, "ACME,1,2\n", "03/01", "line 1: 3 fields, where name,close are two"},
      {true, "name,close\n", "03/01", "the file holds no name,close line"},
      {true, "----------,1\n", "03/01", "line 1: the data set has no stock named \"----------\""},
      {false, "01/02,5\n", "Zinc", "the data set has no stock named \"Zinc\""},
      {false, "01/02,5\n01/02,6\n", "ACME", "line 2: the date \"01/02\" comes twice"},
      {false, "10/32,5\n", "ACME", "line 1: the date \"10/32\" is refused: The day date must be between 01 and 31"},
      {false, "12/24,5\n", "ACME", "none of the file's dates is the date of a week in the data set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv + " / " + c.dateOrStock);
    DataSet data = SampleDataSet();
    const ImportOutcome outcome =
        c.week ? ImportWeek(data, c.csv, c.dateOrStock) : ImportHistory(data, c.csv, c.dateOrStock);
    // The expected reason only has to appear somewhere in the list of problems. If the import went
    // through, the message says "taken".
    EXPECT_NE(std::find(outcome.problems.begin(), outcome.problems.end(), c.problem), outcome.problems.end())
        << (outcome.problems.empty() ? "taken" : outcome.problems.front());
    EXPECT_TRUE(SameTables(data, SampleDataSet()));
  }
  // Every reason at once, not only the first.
  DataSet data = SampleDataSet();
  // The unknown stock, the close that is not a number and the month out of range are each
  // reported.
  EXPECT_EQ(ImportWeek(data, "Zinc,1\nACME,x\n", "13/01").problems.size(), 3u);
}

class CsvToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place with a fresh name and creates that directory.
    char pattern[] = "/tmp/quotary-csv-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const DataSet data = SampleDataSet();
    // Data set 1's dates, names and quotes files are written from the sample, so each test starts
    // from the same folder.
    Write(DatesFileName(1), DatesFileContent(data.WeekDates));
    Write(NamesFileName(1), NamesFileContent(data.StockTable));
    Write(QuotesFileName(1), QuotesFileContent(data.QuoteGrid));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The files of the folder, name and bytes.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      files[entry.path().filename().string()] = Read(entry.path().filename().string());
    }
    return files;
  }
  int Run(std::vector<std::string> args, const std::string& input = "") {
    // Every run is pointed at this test's folder.
    args.insert(args.begin(), {"--dir", dir_.string()});
    std::istringstream in(input);
    // Both streams are cleared on each run, so a check after a run sees only that run's output.
    out_.str("");
    err_.str("");
    return RunCsvTool(args, in, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// Each stock's column of the export, imported as its history into a data set of the same stocks
// and dates without quotes, gives the quotes back, file for file.
TEST_F(CsvToolTest, ExportThenHistoryImportsGiveTheSameFiles) {
  ASSERT_EQ(Run({"export", "1", (dir_ / "out.csv").string()}), 0) << err_.str();
  const std::string quotesBefore = Read(QuotesFileName(1));
  // The quotes file is replaced by an all-zero grid, so only the history imports below can bring
  // the quotes back.
  Write(QuotesFileName(1), QuotesFileContent(QuoteTable{}));
  const CsvReading exported = ReadCsv(Read("out.csv"));
  for (size_t column = 2; column < exported.rows[0].fields.size(); ++column) {
    std::string history;
    for (size_t row = 1; row < exported.rows.size(); ++row) {
      const std::vector<std::string>& cells = exported.rows[row].fields;
      if (!cells[column].empty()) history += cells[1] + "," + cells[column] + "\n";
    }
    // "-" makes the tool read the history from the input string given to Run.
    ASSERT_EQ(Run({"import-history", "1", "-", "--stock", exported.rows[0].fields[column]}, history), 0) << err_.str();
  }
  ASSERT_EQ(Run({"import-week", "1", "-", "--date=02/30"}, "name,close\n----------,1\n"), 1);  // no such stock
  // The reserved slot had 1 in every week, which the weekly update gives it and no import does.
  DataSet reserved;
  ReadQuotesFile(Read(QuotesFileName(1)), reserved.QuoteGrid);
  // The expected file is rebuilt with 1 written back into slot 3, then compared with the bytes of
  // the original quotes file.
  for (int week = 1; week <= MaxWeeks; ++week) reserved.QuoteGrid[3][week] = 1;
  EXPECT_EQ(QuotesFileContent(reserved.QuoteGrid), quotesBefore);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CsvToolTest, ARefusedImportLeavesEveryFileAsItWas) {
  Write("week.csv", "ACME,12\nZinc,3\n");
  const std::map<std::string, std::string> before = Folder();
  EXPECT_EQ(Run({"import-week", "1", (dir_ / "week.csv").string(), "--date", "03/01"}), 1);
  EXPECT_NE(err_.str().find("line 2: the data set has no stock named \"Zinc\""), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("nothing is changed"), std::string::npos);
  EXPECT_EQ(Folder(), before);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CsvToolTest, ImportsAndExportsWaitForNoProgramThatHoldsTheFolder) {
  Write("week.csv", "ACME,12\n");
  const std::map<std::string, std::string> before = Folder();
  {
    // The lock is held for as long as this block runs, and both commands below must give up rather
    // than wait.
    FolderLock program = FolderLock::Take(dir_.string());
    EXPECT_EQ(Run({"import-week", "1", (dir_ / "week.csv").string(), "--date", "03/01"}), 1);
    EXPECT_NE(err_.str().find("The folder " + dir_.string() + " is in use by "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("Nothing is changed."), std::string::npos);
    EXPECT_EQ(Folder(), before);
    // Reading settles a save that was cut off, so it waits for the program too.
    EXPECT_EQ(Run({"export", "1"}), 1);
    EXPECT_NE(err_.str().find("Nothing is exported."), std::string::npos) << err_.str();
    EXPECT_EQ(Folder(), before);
  }
  // Once the block has ended the lock is released, and the same import goes through.
  EXPECT_EQ(Run({"import-week", "1", (dir_ / "week.csv").string(), "--date", "03/01"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "Data set 1: 1 close stored in week 60 (03/01), a new week: the window rolled on by one week.\n");
  // The date 03/01 is new, so the window rolls: week 2's old date, 01/02, is now the first line of
  // the dates file.
  EXPECT_EQ(Read(DatesFileName(1)).substr(0, 7), "01/02\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "DUM1.DAT"));
}

TEST_F(CsvToolTest, UnusableArgumentsAndMissingDataSets) {
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"export"},
      {"export", "8"},
      {"export", "1", "a", "b"},
      {"import-week", "1", "f"},
      {"import-week", "1", "f", "--date", "03/01", "--stock", "ACME"},
      {"import-history", "1", "f"},
      {"import-history", "1", "--stock", "ACME"},
      {"convert", "1"},
      {"export", "1", "--frobnicate"},
  };
  for (const std::vector<std::string>& args : usage) {
    EXPECT_EQ(Run(args), 2) << (args.empty() ? "no arguments" : args[0]);
    EXPECT_NE(err_.str().find("Usage: quotary-csv"), std::string::npos);
  }
  // Help goes to standard output with exit code 0. Its text starts with the line for the command
  // that was asked about.
  EXPECT_EQ(Run({"import-week", "--help"}), 0);
  EXPECT_EQ(out_.str().rfind("Usage: quotary-csv [--dir DIR] import-week N FILE --date MM/DD\n", 0), 0u);
  // Data set 2 is a valid number but has no files in the folder, so the run fails with exit code 1
  // instead of 2.
  EXPECT_EQ(Run({"export", "2"}), 1);
  EXPECT_NE(err_.str().find("quotary-csv: data set 2: "), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace vhq
