#pragma once
// A typed week or slot number turned into a table index.
#include <cmath>
#include <optional>

#include "core/number_form.hpp"

namespace vhq {

// Only whole numbers are taken: a week such as 12.5 names no week column, and rounding it would
// quietly fill, roll or edit another one, so a fractional answer is treated like one out of range.
inline std::optional<int> TypedIndex(float typed, int low, int high) {
  if (!(typed >= static_cast<float>(low) && typed <= static_cast<float>(high))) return std::nullopt;
  if (std::trunc(typed) != typed) return std::nullopt;
  return static_cast<int>(typed);
}

// Where a screen picks a stock by its number and a fraction can only mean the nearest slot:
// the range is tested on the typed value, then it is rounded, halves to the even slot.
inline std::optional<int> NearestIndex(float typed, int low, int high) {
  if (!(typed >= static_cast<float>(low) && typed <= static_cast<float>(high))) return std::nullopt;
  return RoundHalfEven(typed);
}

}  // namespace vhq
