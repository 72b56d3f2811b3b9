#include "core/table_edits.hpp"

namespace vhq {

void RollWeekWindow(DataSet& data) {
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    auto& quotes = data.QuoteGrid[slot];
    for (int week = 1; week < MaxWeeks; ++week) quotes[week] = quotes[week + 1];
    quotes[MaxWeeks] = 0;
  }
  WeekDateList& dates = data.WeekDates;
  for (int week = 1; week < MaxWeeks; ++week) dates[week] = dates[week + 1];
}

}  // namespace vhq
