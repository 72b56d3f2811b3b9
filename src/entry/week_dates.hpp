#pragma once
// Week-ending dates: the date list, the entry of dates week by week, the one rule by which a
// typed date is accepted, and the date question of the weekly update.
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace vhq {

// Why a typed date was refused, and where each screen writes the message.
struct DateRefusal {
  std::string_view message;
  int entryColumn;   // on row 5 of the date entry
  int updateColumn;  // on row 8 of the weekly update's date question
  bool operator==(const DateRefusal&) const = default;
};

// Nothing when `reply` is a date; otherwise the refusal of the first rule that holds. Only the
// slash and the ranges of month and day are tested, by character code: "0A/15" is a date. With
// `emptyReplyRule` an empty reply is refused as a reminder how to quit.
std::optional<DateRefusal> CheckWeekDate(std::string_view reply, bool emptyReplyRule);

// "(1) Add new dates": the date list with its question; "Y" goes on to the entry of dates from
// a chosen week, after which the list and a question for more follow. Returns for the main menu.
void ShowWeekDates(App& app);
// The same, starting with the given title and question.
void ShowWeekDates(App& app, std::string_view title, std::string_view question);

// Asks the date of the week being updated until one is accepted: its first five characters,
// or nothing when the user quits.
std::optional<std::string> AskNewWeekDate(App& app);

}  // namespace vhq
