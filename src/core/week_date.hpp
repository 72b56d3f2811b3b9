#pragma once
// The one rule by which a typed week-ending date is accepted.
#include <optional>
#include <string_view>

namespace vhq {

// The rules a refused date broke, in the order they are tested.
enum class DateRule { EmptyReply, MonthDigits, NoSlash, MonthRange, DayRange, DayDigits };

struct DateRefusal {
  DateRule rule;
  std::string_view message;
  bool operator==(const DateRefusal&) const = default;
};

// Nothing when `reply` is a date; otherwise the refusal of the first rule that holds. Only the
// slash and the ranges of month and day are tested, by character code: "0A/15" is a date. With
// `emptyReplyRule` an empty reply is refused as a reminder how to quit.
std::optional<DateRefusal> CheckWeekDate(std::string_view reply, bool emptyReplyRule);

}  // namespace vhq
