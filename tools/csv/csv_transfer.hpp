#pragma once
// A data set's tables to and from CSV: the whole data set out, for spreadsheets; one week's
// closes, or one stock's past closes, in. An import either changes the tables as a whole or
// leaves them untouched and says every reason why.
#include <string>
#include <string_view>
#include <vector>

#include "core/dataset.hpp"

namespace vhq {

// "week,date," and one column per named stock (slots in order), then one row per week 1 to 60.
// A close is written in the data files' 7-digit form; a week without one leaves its cell
// empty. UTF-8, lines ended by LF.
std::string ExportCsv(const DataSet& data);

struct ImportOutcome {
  // Empty when the tables were changed; otherwise why not, one reason each, and nothing changed.
  std::vector<std::string> problems;
  // What was done, for the user.
  std::string summary;
};

// One week's closes from lines "name,close" for the week ending `date` (MM/DD, or YYYY-MM-DD
// from a data site). The newest week with that date takes them; a date the data set does not
// hold yet rolls the 60-week window on by one week first, as the weekly update's week 61 does.
// Stocks not named keep what that week held. Names must match a stock exactly, once.
ImportOutcome ImportWeek(DataSet& data, std::string_view csv, std::string_view date);

// One stock's past closes from lines "date,close": each close goes into the weeks whose date is
// the line's date. Dates the data set does not hold are left out, and counted in the summary.
ImportOutcome ImportHistory(DataSet& data, std::string_view csv, std::string_view stock);

}  // namespace vhq
