/*
 * Reads CSV text into rows of fields in one pass and writes a single field back, quoted where
 * needed. ReadCsv keeps two flags as it goes: whether it is inside quotes, and whether the current
 * row holds any text, so rows of only blanks are dropped.
 */
#include "csv/csv_text.hpp"

namespace vhq {

CsvReading ReadCsv(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CsvReading reading;
  CsvRow row;
  std::string field;
  bool quoted = false;
  bool rowHasText = false;
  int line = 1;
  row.line = 1;
  // Closes the last field and the row. A row with no text is dropped, and the next row starts at
  // the current line.
  auto endRow = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    if (rowHasText) reading.rows.push_back(std::move(row));
    row = CsvRow{};
    row.line = line;
    rowHasText = false;
  };
  for (size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    if (quoted) {
      if (ch == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (ch == '"') {
        quoted = false;
      } else {
        // Line breaks inside quotes are counted so that later rows report the right line.
        if (ch == '\n') ++line;
        field += ch;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start; a quote later in a field is kept as
    // text.
    if (ch == '"' && field.empty()) {
      quoted = true;
      rowHasText = true;
    } else if (ch == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
      rowHasText = true;
    } else if (ch == '\n') {
      ++line;
      endRow();
    } else if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      // the line end follows
    } else {
      field += ch;
      if (ch != ' ' && ch != '\t') rowHasText = true;
    }
  }
  // The rows already read are returned together with the error.
  if (quoted) {
    reading.error = "line " + std::to_string(row.line) + ": a quoted field has no closing quote";
    return reading;
  }
  endRow();
  return reading;
}

std::string CsvField(std::string_view text) {
  // For example, "a,b" becomes "\"a,b\"" and "x" stays x.
  const bool plain =
      text.find_first_of(",\"\r\n") == std::string_view::npos && !text.starts_with(' ') && !text.ends_with(' ');
  if (plain) return std::string(text);
  std::string field = "\"";
  for (char ch : text) {
    if (ch == '"') field += '"';
    field += ch;
  }
  return field + "\"";
}

}  // namespace vhq
