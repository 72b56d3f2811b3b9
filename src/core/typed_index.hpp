#pragma once
// A typed week or slot number turned into a table index. Only whole numbers are taken: a week
// such as 12.5 names no week column, and rounding it would quietly fill, roll or edit another
// one, so a fractional answer is treated like one out of range.
#include <cmath>
#include <optional>

namespace vhq {

inline std::optional<int> TypedIndex(float typed, int low, int high) {
  if (!(typed >= static_cast<float>(low) && typed <= static_cast<float>(high))) return std::nullopt;
  if (std::trunc(typed) != typed) return std::nullopt;
  return static_cast<int>(typed);
}

}  // namespace vhq
