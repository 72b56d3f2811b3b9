#pragma once
// CSV as spreadsheets and data sites write it: fields split at commas, a field in double quotes
// may hold commas, doubled quotes and line breaks. Text is UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace vhq {

struct CsvRow {
  int line = 0;  // where the row starts, counted from 1
  std::vector<std::string> fields;
};

struct CsvReading {
  std::vector<CsvRow> rows;
  std::string error;  // a quoted field that never ends; the rows before it are read
};

// The rows of `text`. Lines end in LF or CR LF; a byte order mark at the start is skipped and
// blank lines are left out.
CsvReading ReadCsv(std::string_view text);

// A field as CSV writes it: in double quotes, its quotes doubled, when it holds a comma, a quote
// or a line break, or starts or ends with a blank; otherwise as it is.
std::string CsvField(std::string_view text);

}  // namespace vhq
