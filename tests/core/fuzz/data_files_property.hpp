#pragma once
// What must hold for any bytes at all given to the data-file readers, shared by the randomized
// test and the libFuzzer targets (tests/fuzz): reading never fails, a text entry never holds a
// line end or an end-of-file byte, and what was read, once written, is a whole file that reads
// back to the same table and the same bytes.
#include <string>
#include <string_view>

#include "core/data_files.hpp"

namespace vhq::testing {

// Empty when every rule holds for the text entries read, else what broke.
template <typename Texts>
std::string TextEntriesFault(const Texts& texts, int count, const char* what) {
  for (int i = 1; i <= count; ++i) {
    if (texts[i].find_first_of("\n\x1A,") != std::string::npos) {
      return std::string(what) + " holds a line end, Ctrl-Z or comma";
    }
  }
  return {};
}

// One reader and its writer: what was read, written, is whole and reads back the same.
template <typename Table, typename Read, typename Write>
std::string RoundTripFault(std::string_view bytes, Read read, Write write, int lines, const char* what) {
  Table table{};
  read(bytes, table);
  const std::string written = write(table);
  if (!IsWrittenWhole(written, lines)) return std::string("written ") + what + " are not a whole file";
  Table again{};
  if (read(written, again).outcome != FileRead::Complete) return std::string("written ") + what + " end early";
  if (write(again) != written) return std::string(what) + " change when written and read";
  return {};
}

inline std::string DatesReadingFault(std::string_view bytes) {
  WeekDateList dates{};
  ReadDatesFile(bytes, dates);
  std::string fault = TextEntriesFault(dates, MaxWeeks, "a date");
  for (int w = 1; fault.empty() && w <= MaxWeeks; ++w) {
    if (dates[w].starts_with(' ')) fault = "a date starts with a blank";
  }
  if (!fault.empty()) return fault;
  return RoundTripFault<WeekDateList>(bytes, ReadDatesFile, DatesFileContent, DatesFileLines, "dates");
}

inline std::string NamesReadingFault(std::string_view bytes) {
  StockNames names{};
  ReadNamesFile(bytes, names);
  const std::string fault = TextEntriesFault(names, MaxSlots, "a name");
  if (!fault.empty()) return fault;
  return RoundTripFault<StockNames>(bytes, ReadNamesFile, NamesFileContent, NamesFileLines, "names");
}

inline std::string QuotesReadingFault(std::string_view bytes) {
  return RoundTripFault<QuoteTable>(bytes, ReadQuotesFile, QuotesFileContent, QuotesFileLines, "quotes");
}

// Empty when every rule holds for all three readers, else what broke.
inline std::string DataFileReadingFault(std::string_view bytes) {
  for (auto check : {DatesReadingFault, NamesReadingFault, QuotesReadingFault}) {
    const std::string fault = check(bytes);
    if (!fault.empty()) return fault;
  }
  DataFileReader reader(bytes);
  for (int entry = 0; entry < 4000 && !reader.AtEnd(); ++entry) {
    const std::string text = reader.ReadTextEntry();
    if (text.find_first_of("\n\x1A") != std::string::npos) return "an entry runs over a line end";
  }
  return {};
}

}  // namespace vhq::testing
