#include "core/week_date.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vhq {
namespace {

constexpr std::string_view MonthDigits = "The month date must comprise two numbers";
constexpr std::string_view NoSlash = "Please place a / between the day and month date";
constexpr std::string_view MonthRange = "The month date must be between 01 and 12";
constexpr std::string_view DayRange = "The day date must be between 01 and 31";
constexpr std::string_view DayDigits = "The day date must comprise two numbers";

TEST(CheckWeekDate, RulesInOrderWithTheirMessages) {
  struct Case {
    std::string_view reply;
    bool emptyReplyRule;
    std::optional<DateRefusal> expected;
  };
  const DateRefusal monthDigits{DateRule::MonthDigits, MonthDigits}, noSlash{DateRule::NoSlash, NoSlash},
      monthRange{DateRule::MonthRange, MonthRange}, dayRange{DateRule::DayRange, DayRange},
      dayDigits{DateRule::DayDigits, DayDigits};
  const Case cases[] = {
      {"10/20", true, std::nullopt},
      {"10/205", true, std::nullopt},  // stored as its first five characters
      {"02/31", true, std::nullopt},   // the length of the month is not tested
      {"0A/15", true, std::nullopt},   // no rule looks for digits
      {"12/01", false, std::nullopt},
      {"1/20", true, monthDigits},
      {"1 /20", true, monthDigits},
      {"10-20", true, noSlash},
      {"1", true, noSlash},
      {"quit", true, noSlash},
      {"00/15", true, monthRange},  // below "01"
      {"13/01", true, monthRange},  // above "12", found after the day's upper bound
      {"13/32", true, dayRange},    // the day's upper bound is tested before the month's
      {"10/32", true, dayRange},
      {"10/00", true, dayRange},
      {"10/", true, dayRange},    // the empty day sorts below "01"
      {"10/3", true, dayDigits},  // "3" is neither below "01" nor above "31"
      {"10/4", true, dayRange},   // "4" sorts above "31"
      {"", true, DateRefusal{DateRule::EmptyReply, "Enter [Q] if you want to quit"}},
      {"", false, noSlash},
      {"\x82"
       "1/32",
       false, dayRange},  // a code above 127 sorts above "01": the day's rule comes first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckWeekDate(c.reply, c.emptyReplyRule), c.expected) << '"' << c.reply << '"';
  }
}

}  // namespace
}  // namespace vhq
