#pragma once
// Week-ending dates: the date list, the entry of dates week by week, and the date question of
// the weekly update.
#include <optional>
#include <string>
#include <string_view>

#include "core/week_date.hpp"
#include "ui/app.hpp"

namespace vhq {

// Where each screen writes the message of a refused date: on row 5 of the date entry, on row 8
// of the weekly update's date question.
struct RefusalColumns {
  int entry;
  int update;
  bool operator==(const RefusalColumns&) const = default;
};
RefusalColumns RefusalColumnsOf(DateRule rule);

// "(1) Add new dates": the date list with its question; "Y" goes on to the entry of dates from
// a chosen week, after which the list and a question for more follow. Returns for the main menu.
void ShowWeekDates(App& app);

// Asks the date of the week being updated until one is accepted: its first five characters,
// or nothing when the user quits.
std::optional<std::string> AskNewWeekDate(App& app);

}  // namespace vhq
