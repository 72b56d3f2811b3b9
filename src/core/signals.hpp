#pragma once
// The analysis rule: moving averages, trend flags and the verdict for one stock in one week.
// A pure function of the quote table, computed in single precision exactly as the reports
// have always shown it, so that printed histories stay comparable from year to year.
#include <array>
#include <string>
#include <string_view>

#include "core/dataset.hpp"

namespace vhq {

struct SignalResult {
  float avg4 = 0;
  float prevAvg4 = 0;
  float avg12 = 0;
  float prevAvg12 = 0;
  float avg30 = 0;
  float prevAvg30 = 0;
  char flagA = '.';
  char flagB = '.';
  char flagC = '.';
  char flagD = '.';
  char flagE = '.';
  char flagF = '.';
  std::string verdict = ".";
  int rowColor = 7;  // the report row's foreground; the background is always black

  // The six flags in the order of the "|ABCDEF|" columns.
  std::string Flags() const { return {flagA, flagB, flagC, flagD, flagE, flagF}; }
  bool operator==(const SignalResult&) const = default;
};

// The slot names that track the market rather than a stock.
inline constexpr std::string_view NewHighsName = "+New Highs";
inline constexpr std::string_view NewLowsName = "+New Lows";

// Averages, flags, verdict and row colour of slot `slot` (named `slotName`) for week `week`.
// The week may be fractional: each window then steps by 1 from its fractional start, and every
// table access uses the week rounded to the nearest whole number, ties to the even one.
// `monochrome` is the "NO COLOR" setting, under which every row is bright white.
SignalResult EvaluateSignals(const QuoteTable& quotes, std::string_view slotName, int slot, float week,
                             bool monochrome);

// EvaluateSignals of `slot` for every whole week at once, entry w for week w (0 to 60), with the
// same bits; cheaper than 60 single evaluations, since each week's window a week earlier is
// last week's window.
using SlotSignals = std::array<SignalResult, MaxWeeks + 1>;
SlotSignals EvaluateSignalsOfAllWeeks(const QuoteTable& quotes, std::string_view slotName, int slot, bool monochrome);

}  // namespace vhq
