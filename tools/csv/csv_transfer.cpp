/*
 * Turns a data set's stock table, week dates and quote grid into CSV text, and reads two kinds of
 * two-column CSV back into them. Each import first converts and checks its whole input with the
 * helpers here: names from UTF-8 to code page 437, closes, dates, slot lookup and row shape. Every
 * problem is gathered into the outcome with its line number. Only when that list is empty does the
 * import write to the tables, so a refused import changes nothing.
 */
#include "csv/csv_transfer.hpp"

#include <cstdint>
#include <map>
#include <optional>

#include "core/number_form.hpp"
#include "core/table_edits.hpp"
#include "core/week_date.hpp"
#include "csv/csv_text.hpp"
#include "platform/cp437.hpp"

namespace vhq {
namespace {

// A slot that holds a stock, rather than a mark or nothing.
bool HoldsStock(const std::string& name) { return !name.empty() && name != EmptySlotMark && name != ReservedSlotMark; }

// Lower-cases ASCII letters only; every other byte is kept, including each byte of a multi-byte
// UTF-8 sequence, so non-ASCII text cannot disturb the heading match in PairRows.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return lower;
}

// Drops spaces and tabs at both ends; text made only of them becomes empty, which CloseFrom and
// WeekDateFrom then treat as missing.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string Quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

// A stock name from the file, as code page 437; a name the program could never have been given
// is refused with the reason.
std::optional<std::string> NameFromUtf8(std::string_view utf8, std::string& problem) {
  std::string name;
  size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> code = NextUtf8CodePoint(utf8, at);
    if (!code) {
      problem = "the name " + Quoted(utf8) + " is not valid UTF-8 text";
      return std::nullopt;
    }
    if (*code == ',') {
      problem = "the name " + Quoted(utf8) + " holds a comma, which no stock name can hold";
      return std::nullopt;
    }
    // Code points below 0x20 are refused without consulting the code page table, so a control
    // character never reaches a stored name.
    const std::optional<std::uint8_t> byte = *code < 0x20 ? std::nullopt : UnicodeToCp437(*code);
    if (!byte) {
      std::string character;
      AppendUtf8(character, *code);
      problem = "the name " + Quoted(utf8) + " holds \"" + character + "\", which the program's character set lacks";
      return std::nullopt;
    }
    name += static_cast<char>(*byte);
  }
  return name;
}

// A close from the file: a number in the forms the program takes, not negative.
std::optional<float> CloseFrom(std::string_view text, std::string& problem) {
  const std::string trimmed = Trimmed(text);
  // Empty text is refused here rather than handed to ParseNumber; a close of 0 passes and is
  // stored, though ExportCsv writes a 0 as an empty cell.
  const std::optional<float> value = trimmed.empty() ? std::nullopt : ParseNumber(trimmed);
  if (!value) {
    problem = "the close " + Quoted(text) + " is not a number";
  } else if (*value < 0) {
    problem = "the close " + Quoted(text) + " is negative";
  } else {
    return value;
  }
  return std::nullopt;
}

// "2024-10-18" as the data set writes it, "10/18"; any other text as it is.
std::string WeekDateText(std::string_view text) {
  const std::string date = Trimmed(text);
  // Only the shape is checked here: length 10 with dashes at 4 and 7. For "2024-10-18" this gives
  // "10" + "/" + "18"; the digits are left to CheckWeekDate.
  const bool iso = date.size() == 10 && date[4] == '-' && date[7] == '-';
  return iso ? date.substr(5, 2) + "/" + date.substr(8, 2) : date;
}

// The date as the data set keeps it (its first five characters), or the rule it breaks.
std::optional<std::string> WeekDateFrom(std::string_view text, std::string& problem) {
  const std::string date = WeekDateText(text);
  if (date.empty()) {
    problem = "a date is missing";
  } else if (const std::optional<DateRefusal> refusal = CheckWeekDate(date, false)) {
    problem = "the date " + Quoted(text) + " is refused: " + std::string(refusal->message);
  } else {
    return date.substr(0, 5);
  }
  return std::nullopt;
}

// The one slot that holds the stock `name`; 0 when there is none or more than one.
int SlotOf(const DataSet& data, const std::string& name, std::string& problem) {
  int found = 0;
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    if (!HoldsStock(data.StockTable[slot]) || data.StockTable[slot] != name) continue;
    if (found != 0) {
      problem = "the stock " + Quoted(Cp437ToUtf8(name)) + " stands in slots " + std::to_string(found) + " and " +
                std::to_string(slot) + "; rename one of them first";
      return 0;
    }
    found = slot;
  }
  if (found == 0) problem = "the data set has no stock named " + Quoted(Cp437ToUtf8(name));
  return found;
}

// The rows of the file without a heading row that starts with `heading`, each with two fields;
// rows that are not are problems.
std::vector<CsvRow> PairRows(std::string_view csv, std::string_view heading, std::string_view form,
                             std::vector<std::string>& problems) {
  CsvReading reading = ReadCsv(csv);
  if (!reading.error.empty()) problems.push_back(reading.error);
  std::vector<CsvRow> rows;
  for (CsvRow& row : reading.rows) {
    // The heading is recognised only on the very first row, found by its address; a row further
    // down that looks like a heading is checked like any other row.
    const bool first = &row == &reading.rows.front();
    if (first && Lower(Trimmed(row.fields[0])) == heading) continue;
    if (row.fields.size() != 2) {
      problems.push_back("line " + std::to_string(row.line) + ": " + std::to_string(row.fields.size()) +
                         " fields, where " + std::string(form) + " are two");
      continue;
    }
    rows.push_back(std::move(row));
  }
  // The no-lines problem is added only when the reader reported no error, so one broken file is
  // not given two reasons.
  if (rows.empty() && reading.error.empty()) problems.push_back("the file holds no " + std::string(form) + " line");
  return rows;
}

void Note(std::vector<std::string>& problems, const CsvRow& row, const std::string& problem) {
  problems.push_back("line " + std::to_string(row.line) + ": " + problem);
}

}  // namespace

std::string ExportCsv(const DataSet& data) {
  std::vector<int> stocks;
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    if (HoldsStock(data.StockTable[slot])) stocks.push_back(slot);
  }
  std::string csv = "week,date";
  // Marked and empty slots get no column, so column k is the k-th named stock in slot order, not
  // slot k.
  for (int slot : stocks) csv += "," + CsvField(Cp437ToUtf8(data.StockTable[slot]));
  csv += "\n";
  for (int week = 1; week <= MaxWeeks; ++week) {
    csv += std::to_string(week) + "," + CsvField(Cp437ToUtf8(data.WeekDates[week]));
    for (int slot : stocks) {
      const float close = data.QuoteGrid[slot][week];
      csv += ",";
      // A close of 0 stands for no quote and leaves the cell empty; a negative close gets a minus
      // sign in front of SevenDigitForm's text.
      if (close != 0) csv += (close < 0 ? "-" : "") + SevenDigitForm(close);
    }
    csv += "\n";
  }
  return csv;
}

ImportOutcome ImportWeek(DataSet& data, std::string_view csv, std::string_view date) {
  ImportOutcome outcome;
  std::vector<std::string>& problems = outcome.problems;
  std::string problem;
  const std::optional<std::string> weekDate = WeekDateFrom(date, problem);
  if (!weekDate) problems.push_back(problem);

  std::map<int, float> closes;  // by slot
  for (const CsvRow& row : PairRows(csv, "name", "name,close", problems)) {
    const std::optional<std::string> name = NameFromUtf8(row.fields[0], problem);
    // Slot 0 means the row cannot be placed; the reason is already in `problem` from NameFromUtf8
    // or SlotOf, or is set just below for a repeat.
    int slot = name ? SlotOf(data, *name, problem) : 0;
    if (slot != 0 && closes.contains(slot)) {
      problem = "the stock " + Quoted(row.fields[0]) + " is named twice";
      slot = 0;
    }
    if (slot == 0) Note(problems, row, problem);
    // The close is checked even when the name failed, so one line can give two problems and the
    // user sees both at once.
    const std::optional<float> close = CloseFrom(row.fields[1], problem);
    if (!close) Note(problems, row, problem);
    if (slot != 0 && close) closes[slot] = *close;
  }
  // Nothing has been written yet; past this point every check has passed, so weekDate holds a
  // value and each slot in `closes` is valid.
  if (!problems.empty()) return outcome;

  int week = 0;
  // Searching from week 60 downwards makes the newest week with that date the one to fill when the
  // date appears more than once.
  for (int w = MaxWeeks; w >= 1 && week == 0; --w) {
    if (data.WeekDates[w] == *weekDate) week = w;
  }
  const bool newWeek = week == 0;
  if (newWeek) {
    RollWeekWindow(data);
    week = MaxWeeks;
    data.WeekDates[week] = *weekDate;
  }
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    // The weekly update gives a reserved slot the quote 1 every week.
    if (data.StockTable[slot] == ReservedSlotMark) data.QuoteGrid[slot][week] = 1;
  }
  // Only the stocks named in the file are written; every other stock keeps that week's quote,
  // which after a roll is whatever RollWeekWindow left there.
  for (const auto& [slot, close] : closes) data.QuoteGrid[slot][week] = close;
  outcome.summary = std::to_string(closes.size()) + (closes.size() == 1 ? " close" : " closes") + " stored in week " +
                    std::to_string(week) + " (" + *weekDate + ")" +
                    (newWeek ? ", a new week: the window rolled on by one week." : ".");
  return outcome;
}

ImportOutcome ImportHistory(DataSet& data, std::string_view csv, std::string_view stock) {
  ImportOutcome outcome;
  std::vector<std::string>& problems = outcome.problems;
  std::string problem;
  int slot = 0;
  if (const std::optional<std::string> name = NameFromUtf8(stock, problem)) slot = SlotOf(data, *name, problem);
  if (slot == 0) problems.push_back(problem);

  std::map<std::string, float> closes;  // by date
  for (const CsvRow& row : PairRows(csv, "date", "date,close", problems)) {
    std::optional<std::string> date = WeekDateFrom(row.fields[0], problem);
    // Dates are compared after conversion to MM/DD, so "2024-10-18" and "10/18" on two lines count
    // as the same date.
    if (date && closes.contains(*date)) {
      problem = "the date " + Quoted(row.fields[0]) + " comes twice";
      date.reset();
    }
    if (!date) Note(problems, row, problem);
    const std::optional<float> close = CloseFrom(row.fields[1], problem);
    if (!close) Note(problems, row, problem);
    if (date && close) closes[*date] = *close;
  }
  if (!problems.empty()) return outcome;

  int weeksFilled = 0;
  int datesLeftOut = 0;
  for (const auto& [date, close] : closes) {
    bool matched = false;
    for (int week = 1; week <= MaxWeeks; ++week) {
      // A date may belong to more than one week of the window, and each such week takes the close;
      // weeksFilled counts weeks, not file lines.
      if (data.WeekDates[week] != date) continue;
      data.QuoteGrid[slot][week] = close;
      ++weeksFilled;
      matched = true;
    }
    if (!matched) ++datesLeftOut;
  }
  // When no week matched, no week was written, so reporting a problem here still leaves the tables
  // untouched.
  if (weeksFilled == 0) {
    problems.push_back("none of the file's dates is the date of a week in the data set");
    return outcome;
  }
  outcome.summary = std::to_string(weeksFilled) + (weeksFilled == 1 ? " week" : " weeks") + " of " +
                    Quoted(std::string(stock)) + " filled";
  if (datesLeftOut > 0) {
    outcome.summary += "; " + std::to_string(datesLeftOut) + (datesLeftOut == 1 ? " date" : " dates") +
                       " of the file the data set does not hold " + (datesLeftOut == 1 ? "was" : "were") + " left out";
  }
  outcome.summary += ".";
  return outcome;
}

}  // namespace vhq
