/*
 * Checks the data-file format in both directions. The writers make one CR LF line per entry: text
 * as given, with LF and 0x1A masked, and numbers with a sign column and a trailing blank.
 * DataFileReader splits the content into entries at commas, blanks (for numbers) and line ends,
 * and stops at 0x1A. The ReadDatesFile, ReadNamesFile and ReadQuotesFile functions fill tables
 * from index 1 and report an outcome together with how many entries were read. The last tests
 * check round trips and the IsWrittenWhole check on finished files.
 */
#include "core/data_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/number_form.hpp"

namespace vhq {
namespace {

using namespace std::string_literals;

// Repeats one line count times.
std::string Lines(int count, const std::string& line) {
  std::string content;
  for (int i = 0; i < count; ++i) content += line;
  return content;
}

// A blank takes the place of a plus sign and a leading zero is dropped. Seven digits stay plain
// (1000000), while eight switch to exponent form (1E+07).
TEST(DataFiles, NumberLinesByteForByte) {
  const struct {
    float value;
    const char* line;
  } cases[] = {
      {12.125f, " 12.125 \r\n"}, {0.0f, " 0 \r\n"},          {-3.5f, "-3.5 \r\n"},
      {0.5f, " .5 \r\n"},        {0.0625f, " .0625 \r\n"},   {1000000.0f, " 1000000 \r\n"},
      {1e7f, " 1E+07 \r\n"},     {1.5e-8f, " 1.5E-08 \r\n"}, {-1.0f, "-1 \r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberLine(c.value), c.line) << c.value;
}

// LF and 0x1A become '?', but a lone CR and high bytes are kept, because the reader treats those
// as text.
TEST(DataFiles, TextLinesKeepTheTextAndNeverBreakTheFile) {
  EXPECT_EQ(TextLine("10/20"), "10/20\r\n");
  EXPECT_EQ(TextLine(""), "\r\n");
  EXPECT_EQ(TextLine("IBM  "), "IBM  \r\n");
  EXPECT_EQ(TextLine("\"QUOTED"), "\"QUOTED\r\n");
  // A line feed or an end-of-file byte would cut the file short when read back.
  EXPECT_EQ(TextLine("A\nB\x1A"
                     "C"),
            "A?B?C\r\n");
  EXPECT_EQ(TextLine("A\rB\xDB"), "A\rB\xDB\r\n");
}

// 1800 quote lines is 30 slots times 60 weeks. No 0x1A byte is appended after the last line.
TEST(DataFiles, WholeFilesHaveTheirLineCountsAndNoEndOfFileByte) {
  DataSet blank;
  EXPECT_EQ(DatesFileContent(blank.WeekDates), Lines(60, "\r\n"));
  EXPECT_EQ(NamesFileContent(blank.StockTable), Lines(30, "\r\n"));
  EXPECT_EQ(QuotesFileContent(blank.QuoteGrid), Lines(1800, " 0 \r\n"));
}

TEST(DataFiles, QuotesAreWrittenWeekByWeek) {
  DataSet data;
  // Lines are numbered 30 * (week - 1) + slot from 1. Here 30 * 1 + 3 = 33, which is index 32
  // below.
  data.QuoteGrid[3][2] = 7;    // line 30 * (2 - 1) + 3 = 33
  // 30 * 59 + 30 = 1800, the last line.
  data.QuoteGrid[30][60] = 9;  // the last line
  data.QuoteGrid[0][5] = 99;   // slot 0 and week 0 are never written
  data.QuoteGrid[5][0] = 99;
  std::string quotes = QuotesFileContent(data.QuoteGrid);
  std::vector<std::string> lines;
  // Every line ends in CR LF, so start always moves past a real line end and lands on the
  // content's end.
  for (size_t start = 0; start < quotes.size();) {
    size_t end = quotes.find("\r\n", start);
    lines.push_back(quotes.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 1800u);
  EXPECT_EQ(lines[32], " 7 ");
  EXPECT_EQ(lines[1799], " 9 ");
  EXPECT_EQ(quotes.find("99"), std::string::npos);

  DataSet named;
  named.StockTable[1] = "IBM";
  named.StockTable[30] = "XEROX";
  named.StockTable[0] = "NEVER";
  // Slot 0 is skipped, and slots 2 to 29 are 28 empty lines.
  EXPECT_EQ(NamesFileContent(named.StockTable), "IBM\r\n" + Lines(28, "\r\n") + "XEROX\r\n");
}

// Data sets run from 1 to 7, and the letters A, B and C stand for dates, names and quotes. Any
// other number throws out_of_range.
TEST(DataFiles, FileNamesOfTheSevenDataSets) {
  EXPECT_EQ(DatesFileName(1), "DATA1A.VHQ");
  EXPECT_EQ(NamesFileName(4), "DATA4B.VHQ");
  EXPECT_EQ(QuotesFileName(7), "DATA7C.VHQ");
  EXPECT_THROW(DatesFileName(0), std::out_of_range);
  EXPECT_THROW(QuotesFileName(8), std::out_of_range);
}

// Reads text entries until the reader reports the end.
std::vector<std::string> TextEntries(std::string_view content) {
  DataFileReader reader(content);
  std::vector<std::string> entries;
  while (!reader.AtEnd()) entries.push_back(reader.ReadTextEntry());
  return entries;
}

TEST(DataFiles, TextEntries) {
  using Entries = std::vector<std::string>;
  const struct {
    std::string content;
    Entries entries;
  } cases[] = {
      {"IBM\r\nXEROX\r\n", {"IBM", "XEROX"}},
      {"IBM\nXEROX\n", {"IBM", "XEROX"}},  // line feeds alone
      {"  IBM  \r\n", {"IBM  "}},          // blanks before dropped, after kept
      {"\r\n\r\n", {"", ""}},              // empty lines are empty texts
      {"   \r\n", {""}},
      {"ALPHA,BETA\r\nGAMMA\r\n", {"ALPHA", "BETA", "GAMMA"}},
      {"A, B\r\n", {"A", "B"}},
      {"A,\r\nB\r\n", {"A", "", "B"}},
      {"IBM\r\nX\x1A"
       "FORD\r\n",
       {"IBM", "X"}},  // Ctrl-Z ends the file anywhere
      {"\x1A\r\nIBM\r\n", {}},
      {"IBM", {"IBM"}},                                // no line end after the last line
      {"\"QUOTED, NOT\"\r\n", {"\"QUOTED", "NOT\""}},  // a double quote is just a character
      {"A\rB\r\r\n", {"A\rB\r"}},                      // a CR not before a LF is text
      {"N\0L\xFF\r\n"s, {"N\0L\xFF"s}},                // every other byte is text
  };
  for (const auto& c : cases) EXPECT_EQ(TextEntries(c.content), c.entries) << c.content;
}

// A D exponent is read like E. Values round to the nearest single. 16777217 lies halfway between
// 16777216 and 16777218 and goes to the even one. Underflow gives 0, but overflow, NaN and
// infinity are refused.
TEST(DataFiles, NumberEntries) {
  const struct {
    std::string content;
    std::optional<float> first;
  } cases[] = {
      {" 12.125 \r\n", 12.125f},
      {"-1 \r\n", -1.0f},
      {" 1.5E+07 \r\n", 1.5e7f},
      {"1.5e-08\n", 1.5e-8f},
      {"   .5", 0.5f},
      {"+2\r\n", 2.0f},
      {"1D+02\r\n", 100.0f},
      {" 0.1 \r\n", 0.1f},            // the nearest single value
      {"16777217\r\n", 16777216.0f},  // halfway: to the even neighbour
      {"\r\n", 0.0f},                 // an empty entry is 0
      {"1E-60\r\n", 0.0f},            // too small for a single is 0
      {"abc\r\n", std::nullopt},
      {"12abc\r\n", std::nullopt},
      {"1E+39\r\n", std::nullopt},  // beyond single precision
      {"1\r2\r\n", std::nullopt},
      {"1\0"
       "2\r\n"s,
       std::nullopt},
      {"-\r\n", std::nullopt},
      {"nan\r\n", std::nullopt},
      {"inf\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    DataFileReader reader(c.content);
    EXPECT_EQ(reader.ReadNumberEntry(), c.first) << c.content;
  }
}

// "2 , 3" yields only 2 and 3, so a blank followed by a comma adds no empty entry. The 0x1A stops
// the reading before 7.
TEST(DataFiles, NumberEntriesEndAtBlanksCommasAndLineEnds) {
  DataFileReader reader(
      "1,2 , 3\r\n4 5\n6 \r\n\x1A"
      "7\r\n");
  std::vector<float> read;
  while (!reader.AtEnd()) read.push_back(*reader.ReadNumberEntry());
  EXPECT_EQ(read, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(DataFiles, AShortFileLeavesTheRestOfTheTable) {
  WeekDateList dates;
  dates.fill("OLD");
  // 59 lines fill dates 1 to 59. Date 60 and date 0 keep their old value.
  EXPECT_EQ(ReadDatesFile(Lines(59, "01/05\r\n"), dates), (DataFileRead{FileRead::EndedEarly, 59}));
  EXPECT_EQ(dates[59], "01/05");
  EXPECT_EQ(dates[60], "OLD");
  EXPECT_EQ(dates[0], "OLD");

  StockNames names;
  names.fill("OLD");
  // A comma splits one line in two, so the last line is never read.
  std::string content = "ALPHA,BETA\r\n" + Lines(29, "GAMMA\r\n");
  content += "NEVER\r\n";
  EXPECT_EQ(ReadNamesFile(content, names), (DataFileRead{FileRead::Complete, 30}));
  EXPECT_EQ(names[1], "ALPHA");
  EXPECT_EQ(names[2], "BETA");
  EXPECT_EQ(names[30], "GAMMA");
  EXPECT_EQ(names[0], "OLD");

  QuoteTable quotes{};
  quotes[1][2] = 42;
  // Thirty quotes fill week 1 for slots 1 to 30, then 0x1A ends the file. Week 2 keeps its 42.
  EXPECT_EQ(ReadQuotesFile(Lines(30, " 5 \r\n") + "\x1A", quotes), (DataFileRead{FileRead::EndedEarly, 30}));
  EXPECT_EQ(quotes[30][1], 5.0f);
  EXPECT_EQ(quotes[1][2], 42.0f);
}

TEST(DataFiles, LinesAfterTheExpectedCountAreNeverRead) {
  QuoteTable quotes{};
  EXPECT_EQ(ReadQuotesFile(Lines(1800, " 2 \r\n") + "garbage\r\n" + std::string(1000, '\0'), quotes).outcome,
            FileRead::Complete);
  EXPECT_EQ(quotes[30][60], 2.0f);
  WeekDateList dates;
  EXPECT_EQ(ReadDatesFile(Lines(60, "12/31\r\n") + "EXTRA\r\n", dates).outcome, FileRead::Complete);
  EXPECT_EQ(dates[60], "12/31");
}

// The count of 2 is the number of quotes read before the bad one. Nothing after it is stored, so
// [4][1] stays 0.
TEST(DataFiles, AQuoteThatIsNoNumberStopsTheReadingThere) {
  QuoteTable quotes{};
  quotes[3][1] = 42;
  EXPECT_EQ(ReadQuotesFile(" 1 \r\n 2 \r\nTWELVE\r\n 4 \r\n", quotes), (DataFileRead{FileRead::NotANumber, 2}));
  EXPECT_EQ(quotes[1][1], 1.0f);
  EXPECT_EQ(quotes[2][1], 2.0f);
  EXPECT_EQ(quotes[3][1], 42.0f);
  EXPECT_EQ(quotes[4][1], 0.0f);
}

TEST(DataFiles, HugeLinesAndBinaryBytesAreReadWithoutHarm) {
  const std::string huge(8 << 20, 'X');
  StockNames names;
  EXPECT_EQ(ReadNamesFile(huge + "\r\nIBM\r\n", names), (DataFileRead{FileRead::EndedEarly, 2}));
  EXPECT_EQ(names[1].size(), huge.size());
  EXPECT_EQ(names[2], "IBM");

  QuoteTable quotes{};
  // Four MiB of digits is far beyond single precision, so it is refused as not a number.
  EXPECT_EQ(ReadQuotesFile(std::string(4 << 20, '7') + "\r\n", quotes).outcome, FileRead::NotANumber);
  // Leading blanks of any length are skipped, and the missing line end only makes the file end
  // early after 1 quote.
  EXPECT_EQ(ReadQuotesFile(std::string(3 << 20, ' ') + "1", quotes), (DataFileRead{FileRead::EndedEarly, 1}));
  EXPECT_EQ(quotes[1][1], 1.0f);

  std::string binary;
  // Byte 26 (0x1A) becomes 27 so that the file does not end. Byte 10 is an LF, so date 1 is bytes
  // 0 to 9.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i == 26 ? 27 : i);
  WeekDateList dates;
  EXPECT_EQ(ReadDatesFile(binary + binary, dates).outcome, FileRead::EndedEarly);
  EXPECT_EQ(dates[1].size(), 10u);  // bytes 0 to 9, before the line feed
}

TEST(DataFiles, WrittenTablesReadBackTheSame) {
  DataSet saved;
  // Every seventh date is empty and every fifth name is "." alone. Slot 9 ends in a CR, which
  // comes back because the reader takes only the CR just before the LF as the line end.
  for (int w = 1; w <= MaxWeeks; ++w) saved.WeekDates[w] = w % 7 ? "03/" + std::to_string(10 + w % 19) : "";
  for (int s = 1; s <= MaxSlots; ++s) saved.StockTable[s] = s % 5 ? "STOCK " + std::to_string(s) + "  " : ".";
  saved.StockTable[4] = std::string(ReservedSlotMark);
  saved.StockTable[9] = "\"Q\xDB\r";
  for (int w = 1; w <= MaxWeeks; ++w) {
    for (int s = 1; s <= MaxSlots; ++s)
      saved.QuoteGrid[s][w] = std::ldexp(static_cast<float>(s * 7919 - w * 104729), w % 40 - 25);
  }
  saved.QuoteGrid[1][1] = -1;
  saved.QuoteGrid[2][1] = 123456789.0f;  // more digits than the file keeps

  DataSet loaded;
  ASSERT_EQ(ReadDatesFile(DatesFileContent(saved.WeekDates), loaded.WeekDates).outcome, FileRead::Complete);
  ASSERT_EQ(ReadNamesFile(NamesFileContent(saved.StockTable), loaded.StockTable).outcome, FileRead::Complete);
  ASSERT_EQ(ReadQuotesFile(QuotesFileContent(saved.QuoteGrid), loaded.QuoteGrid).outcome, FileRead::Complete);
  EXPECT_EQ(loaded.WeekDates, saved.WeekDates);
  EXPECT_EQ(loaded.StockTable, saved.StockTable);
  for (int w = 1; w <= MaxWeeks; ++w) {
    for (int s = 1; s <= MaxSlots; ++s) {
      const float q = saved.QuoteGrid[s][w];
      // A quote comes back as the number of its seven-digit form with q's sign restored, not as
      // the exact float.
      EXPECT_EQ(loaded.QuoteGrid[s][w], *ParseNumber(SevenDigitForm(q)) * (q < 0 ? -1 : 1)) << s << "," << w;
    }
  }
  EXPECT_EQ(loaded.QuoteGrid[1][1], -1.0f);
  // 123456789 keeps seven significant digits, 1.234568E+08.
  EXPECT_EQ(loaded.QuoteGrid[2][1], 123456800.0f);
}

TEST(DataFiles, OnlyAFileEndingAsTheWritersEndItIsWhole) {
  DataSet data;
  data.StockTable[3] = "A\rB";
  const std::string names = NamesFileContent(data.StockTable);
  EXPECT_TRUE(IsWrittenWhole(names, NamesFileLines));
  // Every proper prefix, including the empty one, must fail.
  for (size_t cut = 0; cut < names.size(); ++cut)
    EXPECT_FALSE(IsWrittenWhole(names.substr(0, cut), NamesFileLines)) << cut;
  EXPECT_FALSE(IsWrittenWhole(names + "X", NamesFileLines));
  EXPECT_FALSE(IsWrittenWhole(names + "X\r\n", NamesFileLines));
  EXPECT_TRUE(IsWrittenWhole(QuotesFileContent(data.QuoteGrid), QuotesFileLines));
  EXPECT_TRUE(IsWrittenWhole(DatesFileContent(data.WeekDates), DatesFileLines));
}

}  // namespace
}  // namespace vhq
