#include "core/week_date.hpp"

namespace vhq {

std::optional<DateRefusal> CheckWeekDate(std::string_view reply, bool emptyReplyRule) {
  static constexpr DateRefusal EmptyReply{DateRule::EmptyReply, "Enter [Q] if you want to quit"};
  static constexpr DateRefusal MonthDigits{DateRule::MonthDigits, "The month date must comprise two numbers"};
  static constexpr DateRefusal NoSlash{DateRule::NoSlash, "Please place a / between the day and month date"};
  static constexpr DateRefusal MonthRange{DateRule::MonthRange, "The month date must be between 01 and 12"};
  static constexpr DateRefusal DayRange{DateRule::DayRange, "The day date must be between 01 and 31"};
  static constexpr DateRefusal DayDigits{DateRule::DayDigits, "The day date must comprise two numbers"};

  // Texts compare by character code, and a text sorts below any longer text it begins, so a
  // missing day ("10/") is below "01" and a one-digit day ("10/3") is neither below "01" nor
  // above "31": the last rule catches it.
  auto positions = [reply](size_t first) { return first < reply.size() ? reply.substr(first, 2) : std::string_view{}; };
  const std::string_view month = positions(0);
  const std::string_view day = positions(3);

  if (emptyReplyRule && reply.empty()) return EmptyReply;
  if (reply.size() >= 2 && (reply[1] == ' ' || reply[1] == '/')) return MonthDigits;
  if (reply.size() < 3 || reply[2] != '/') return NoSlash;
  if (month < "01") return MonthRange;
  if (day > "31") return DayRange;
  if (month > "12") return MonthRange;
  if (day < "01") return DayRange;
  if (reply.size() < 5) return DayDigits;
  return std::nullopt;
}

}  // namespace vhq
