#include "demo/demo_data.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace vhq {
namespace {

// A small generator of our own (splitmix64): the standard library's distributions differ from
// one library to the next, and the demo must not.
class Recipe {
 public:
  explicit Recipe(std::uint64_t seed) : state_(seed) {}
  // Evenly spread in [-1, 1).
  double Wobble() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  std::uint64_t state_;
};

// How one line moves: a weekly drift up to week `turn` and another after it, a weekly wobble,
// and, when not 0, the move of the last week alone (a sharp drop puts a stock on the watch list).
struct Course {
  std::string_view name;  // code page 437
  double start;
  double earlyDrift;
  int turn;
  double lateDrift;
  double wobble;
  double lastWeek;
  bool wholeNumbers;  // counts of new highs or lows, not prices
};

constexpr Course Courses[] = {
    {"Aldermoor", 24.50, 0.002, 30, 0.012, 0.015, 0, false},
    {"Br\x81nnwald", 8.75, -0.004, 25, 0.010, 0.020, 0, false},
    {"Corvantis", 61.20, 0.006, 40, -0.018, 0.012, 0, false},
    {"Dellquist", 132.00, 0.001, 20, 0.006, 0.010, 0, false},
    {"Emberlake", 17.40, 0.008, 45, -0.022, 0.015, 0, false},
    {"Fallowmere", 43.10, 0.010, 50, 0.001, 0.012, -0.16, false},
    {"Grisholm", 5.62, -0.010, 48, 0.015, 0.020, 0, false},
    {"Hollinvar", 88.80, 0.004, 52, -0.010, 0.008, 0, false},
    {"Ivorspire", 12.05, -0.002, 35, -0.015, 0.018, 0, false},
    {"Jestwick", 29.95, 0.005, 56, -0.004, 0.006, 0, false},
    {"Kestrovane", 71.30, 0.008, 56, -0.008, 0.006, 0, false},
    {"Lunardell", 3.48, 0.012, 42, 0.002, 0.025, -0.12, false},
    {"+New Highs", 60, 0.010, 40, -0.030, 0.150, 0, true},
    {"+New Lows", 35, -0.010, 44, 0.035, 0.150, 0, true},
};

// The week-ending Fridays: week 60 ends on 18 October.
std::string WeekEnding(int week) {
  using namespace std::chrono;
  const year_month_day day{sys_days{2024y / October / 18} - days{7 * (MaxWeeks - week)}};
  auto twoDigits = [](unsigned n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return twoDigits(static_cast<unsigned>(day.month())) + "/" + twoDigits(static_cast<unsigned>(day.day()));
}

void FillCourse(DataSet& data, int slot, const Course& course, Recipe& recipe) {
  data.StockTable[slot] = std::string(course.name);
  double value = course.start;
  for (int week = 1; week <= MaxWeeks; ++week) {
    if (week > 1) {
      const double drift = week <= course.turn ? course.earlyDrift : course.lateDrift;
      const double move =
          week == MaxWeeks && course.lastWeek != 0 ? course.lastWeek : drift + course.wobble * recipe.Wobble();
      value *= 1.0 + move;
    }
    const double shown = course.wholeNumbers ? std::max(1.0, std::round(value)) : std::round(value * 100) / 100;
    data.QuoteGrid[slot][week] = static_cast<float>(shown);
  }
}

}  // namespace

DataSet DemoDataSet() {
  DataSet data;
  Recipe recipe(0x51A7E5EEDull);
  for (int week = 1; week <= MaxWeeks; ++week) data.WeekDates[week] = WeekEnding(week);
  for (int slot = 1; slot <= MaxSlots; ++slot) data.StockTable[slot] = std::string(EmptySlotMark);
  int slot = 0;
  for (const Course& course : Courses) FillCourse(data, ++slot, course, recipe);
  return data;
}

std::vector<std::string> DemoInstallerOptions(const std::string& directory) {
  return {"--dir",
          directory,
          "--color",
          "--graphics=16",
          "--load-on-start=Y",
          "--set",
          "1=Demo portfolio: invented stocks"};
}

}  // namespace vhq
