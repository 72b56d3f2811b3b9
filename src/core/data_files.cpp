/*
 * Turns a data set's three tables into file bytes and back. The writers give one entry per line
 * ending in CR LF. DataFileReader walks a view of the content up to the first Ctrl-Z and hands out
 * text or number entries. The Read functions drive it in the writers' order and leave entries they
 * do not reach untouched. IsWrittenWhole tells a complete file from a cut one by its line feeds.
 */
#include "core/data_files.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/number_form.hpp"

namespace vhq {
namespace {

constexpr char EndOfFileByte = '\x1A';
constexpr std::string_view LineEnd = "\r\n";

std::string DataFileName(int n, char kind) {
  // Only the program's own seven names ever reach the disk.
  if (n < 1 || n > DataSetCount) throw std::out_of_range("no data set " + std::to_string(n));
  return "DATA" + std::to_string(n) + kind + ".VHQ";
}

// Where the first byte of `text` that is one of `stops` stands, or npos. The library's
// find_first_of looks each byte up in `stops` through a call; these few stops are tested inline.
template <char... Stops>
size_t FindFirstOf(std::string_view text) {
  // The fold expands each stop into one comparison, e.g. c == ',' || c == '\n'.
  const auto at = std::find_if(text.begin(), text.end(), [](char c) { return ((c == Stops) || ...); });
  return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

// The text before a line end: the LF is not part of it, nor one CR just before it.
std::string_view BeforeLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string DatesFileName(int n) { return DataFileName(n, 'A'); }
std::string NamesFileName(int n) { return DataFileName(n, 'B'); }
std::string QuotesFileName(int n) { return DataFileName(n, 'C'); }

std::string TextLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == EndOfFileByte) c = '?';
  }
  return line.append(LineEnd);
}

std::string NumberLine(float v) { return PlainNumber(v).append(LineEnd); }

std::string DatesFileContent(const WeekDateList& dates) {
  std::string content;
  for (int w = 1; w <= MaxWeeks; ++w) content += TextLine(dates[w]);
  return content;
}

std::string NamesFileContent(const StockNames& names) {
  std::string content;
  for (int s = 1; s <= MaxSlots; ++s) content += TextLine(names[s]);
  return content;
}

std::string QuotesFileContent(const QuoteTable& quotes) {
  std::string content;
  // Reserving only sizes the buffer; the content still grows past it if the numbers are longer.
  content.reserve(MaxWeeks * MaxSlots * 12);
  for (int w = 1; w <= MaxWeeks; ++w) {
    for (int s = 1; s <= MaxSlots; ++s) {
      AppendPlainNumber(content, quotes[s][w]);
      content += LineEnd;
    }
  }
  return content;
}

// With the content cut at the first Ctrl-Z, AtEnd turns true there and nothing after it is read;
// with none, find gives npos and all is kept.
DataFileReader::DataFileReader(std::string_view content) : rest_(content.substr(0, content.find(EndOfFileByte))) {}

void DataFileReader::SkipBlanks() {
  size_t first = rest_.find_first_not_of(' ');
  rest_.remove_prefix(first == std::string_view::npos ? rest_.size() : first);
}

bool DataFileReader::SkipLineEnd() {
  if (rest_.starts_with(LineEnd)) {
    rest_.remove_prefix(2);
    return true;
  }
  if (rest_.starts_with('\n')) {
    rest_.remove_prefix(1);
    return true;
  }
  return false;
}

std::string DataFileReader::ReadTextEntry() {
  SkipBlanks();
  const size_t end = FindFirstOf<',', '\n'>(rest_);
  const std::string_view entry = rest_.substr(0, end);
  // An entry ended by a comma is kept whole, while one ended by a line end loses its CR. For "
  // ABC CORP\r\n" the blanks go, the stop is the LF, and the entry is "ABC CORP".
  const bool atComma = end != std::string_view::npos && rest_[end] == ',';
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return std::string(atComma ? entry : BeforeLineEnd(entry));
}

std::optional<float> DataFileReader::ReadNumberEntry() {
  SkipBlanks();
  const size_t end = FindFirstOf<' ', ',', '\n'>(rest_);
  std::string_view text = rest_.substr(0, end);
  if (end == std::string_view::npos || rest_[end] == '\n') text = BeforeLineEnd(text);
  // Only the number's text is removed. A CR dropped by BeforeLineEnd stays in front, and
  // SkipLineEnd later takes it together with the LF.
  rest_.remove_prefix(text.size());
  SkipBlanks();
  if (rest_.starts_with(',')) {
    rest_.remove_prefix(1);
  } else {
    // When neither a comma nor a line end follows, as in "12 34", nothing more is consumed and the
    // next read starts at "34".
    SkipLineEnd();
  }
  // A line holding only "\r\n" reaches here with empty text, consumes its line end, and counts as
  // 0.
  if (text.empty()) return 0.0f;
  return ParseNumber(text);
}

namespace {

template <typename Store>
DataFileRead ReadTextEntries(std::string_view content, int count, Store store) {
  DataFileReader reader(content);
  for (int i = 1; i <= count; ++i) {
    // Reports i - 1 entries; the entries from i on keep their old values.
    if (reader.AtEnd()) return {FileRead::EndedEarly, i - 1};
    store(i, reader.ReadTextEntry());
  }
  return {FileRead::Complete, count};
}

}  // namespace

DataFileRead ReadDatesFile(std::string_view content, WeekDateList& dates) {
  return ReadTextEntries(content, MaxWeeks, [&](int w, std::string entry) { dates[w] = std::move(entry); });
}

DataFileRead ReadNamesFile(std::string_view content, StockNames& names) {
  return ReadTextEntries(content, MaxSlots, [&](int s, std::string entry) { names[s] = std::move(entry); });
}

DataFileRead ReadQuotesFile(std::string_view content, QuoteTable& quotes) {
  DataFileReader reader(content);
  int entries = 0;
  for (int w = 1; w <= MaxWeeks; ++w) {
    for (int s = 1; s <= MaxSlots; ++s) {
      if (reader.AtEnd()) return {FileRead::EndedEarly, entries};
      std::optional<float> quote = reader.ReadNumberEntry();
      // Reading stops at the first bad quote. The count excludes it, and the quotes before it stay
      // stored.
      if (!quote) return {FileRead::NotANumber, entries};
      quotes[s][w] = *quote;
      ++entries;
    }
  }
  return {FileRead::Complete, entries};
}

bool IsWrittenWhole(std::string_view content, int lines) {
  // A 30-line names file cut after 29 lines has 29 line feeds; one cut mid-line does not end in
  // '\n'. Both fail.
  return content.ends_with('\n') && std::count(content.begin(), content.end(), '\n') == lines;
}

}  // namespace vhq
