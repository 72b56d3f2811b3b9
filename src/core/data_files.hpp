#pragma once
// The on-disk form of a data set: three plain text files, one value per line, in code page 437.
// Pure functions: they take and give bytes and tables, and never touch a file.
#include <optional>
#include <string>
#include <string_view>

#include "core/config.hpp"
#include "core/dataset.hpp"

namespace vhq {

// The three files of data set n (1 to 7), in the current directory.
std::string DatesFileName(int n);   // "DATA" n "A.VHQ"
std::string NamesFileName(int n);   // "DATA" n "B.VHQ"
std::string QuotesFileName(int n);  // "DATA" n "C.VHQ"

// The characters of `text`, then CR LF. A line feed or an end-of-file byte inside a text would
// cut the file short when it is read back, so those two are written as "?".
std::string TextLine(std::string_view text);
// The sign position, the 7-digit form, one blank, then CR LF: " 12.125 \r\n", "-3.5 \r\n".
std::string NumberLine(float v);

// Whole files: dates 1 to 60, names 1 to 30, and quotes week by week, slots 1 to 30 within
// each week (line 30(w - 1) + s holds quote (s, w)).
std::string DatesFileContent(const WeekDateList& dates);
std::string NamesFileContent(const StockNames& names);
std::string QuotesFileContent(const QuoteTable& quotes);

// Reads the entries of one data file in turn. The file ends where its bytes end or at the first
// end-of-file byte (Ctrl-Z). Lines end in CR LF or in LF alone.
class DataFileReader {
 public:
  explicit DataFileReader(std::string_view content);

  bool AtEnd() const { return rest_.empty(); }
  // Leading blanks skipped; the entry runs to the first comma or the line end, blanks before
  // the line end included. A double quote is an ordinary character.
  std::string ReadTextEntry();
  // Leading blanks skipped; the number runs to a blank, a comma or the line end; the blanks
  // after it, then one comma or the line end, are consumed. An empty entry is 0; a text that is
  // no number, or a number beyond single precision, gives nothing.
  std::optional<float> ReadNumberEntry();

 private:
  void SkipBlanks();
  // Consumes a line end (CR LF, or LF) at the front; true when there was one.
  bool SkipLineEnd();
  std::string_view rest_;
};

// How reading one data file into its table ended.
enum class FileRead {
  Complete,    // every expected entry was read; what follows is never looked at
  EndedEarly,  // the file ended first: the entries not read keep their values
  NotANumber,  // a quotes entry that is not a number: the entries before it were read
};

// The outcome, and how many entries went into the table before it.
struct DataFileRead {
  FileRead outcome;
  int entries;
  bool operator==(const DataFileRead&) const = default;
};

// Fill the table from the front of the file, entry by entry; entries not reached are kept.
DataFileRead ReadDatesFile(std::string_view content, WeekDateList& dates);
DataFileRead ReadNamesFile(std::string_view content, StockNames& names);
DataFileRead ReadQuotesFile(std::string_view content, QuoteTable& quotes);

// The lines the writers give each file: 60 dates, 30 names, 1800 quotes.
inline constexpr int DatesFileLines = MaxWeeks;
inline constexpr int NamesFileLines = MaxSlots;
inline constexpr int QuotesFileLines = MaxWeeks * MaxSlots;

// True when `content` ends exactly as the writers end a file of `lines` lines: its last line
// end is its last byte, and it has no more and no fewer. Every shorter piece of such a file
// fails this test, so it tells a file written whole from one cut off part way.
bool IsWrittenWhole(std::string_view content, int lines);

}  // namespace vhq
