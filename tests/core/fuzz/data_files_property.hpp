#pragma once
// What must hold for any bytes at all given to the data-file reader, shared by the randomized
// test and the libFuzzer target: reading never fails, a text entry never holds a line end or
// an end-of-file byte, and what was read, once written, reads back to the same tables and the
// same bytes.
#include <string>
#include <string_view>

#include "core/data_files.hpp"

namespace vhq::testing {

// Empty when every rule holds, else what broke.
inline std::string DataFileReadingFault(std::string_view bytes) {
  DataSet read;
  ReadDatesFile(bytes, read.WeekDates);
  ReadNamesFile(bytes, read.StockTable);
  ReadQuotesFile(bytes, read.QuoteGrid);
  for (int i = 1; i <= MaxWeeks; ++i) {
    const std::string& text = read.WeekDates[i];
    if (text.find_first_of("\n\x1A,") != std::string::npos) return "a date holds a line end, Ctrl-Z or comma";
    if (text.starts_with(' ')) return "a date starts with a blank";
  }
  for (int i = 1; i <= MaxSlots; ++i) {
    const std::string& text = read.StockTable[i];
    if (text.find_first_of("\n\x1A,") != std::string::npos) return "a name holds a line end, Ctrl-Z or comma";
  }
  const std::string dates = DatesFileContent(read.WeekDates);
  const std::string names = NamesFileContent(read.StockTable);
  const std::string quotes = QuotesFileContent(read.QuoteGrid);
  if (!IsWrittenWhole(dates, DatesFileLines) || !IsWrittenWhole(names, NamesFileLines) ||
      !IsWrittenWhole(quotes, QuotesFileLines)) {
    return "a written file does not end as a whole file";
  }
  DataSet again;
  if (ReadDatesFile(dates, again.WeekDates).outcome != FileRead::Complete) return "written dates end early";
  if (ReadNamesFile(names, again.StockTable).outcome != FileRead::Complete) return "written names end early";
  if (ReadQuotesFile(quotes, again.QuoteGrid).outcome != FileRead::Complete) return "written quotes do not read back";
  if (again.WeekDates != read.WeekDates) return "dates change when written and read";
  if (again.StockTable != read.StockTable) return "names change when written and read";
  if (QuotesFileContent(again.QuoteGrid) != quotes) return "quotes change when written and read";

  DataFileReader reader(bytes);
  for (int entry = 0; entry < 4000 && !reader.AtEnd(); ++entry) {
    const std::string text = reader.ReadTextEntry();
    if (text.find_first_of("\n\x1A") != std::string::npos) return "an entry runs over a line end";
  }
  return {};
}

}  // namespace vhq::testing
