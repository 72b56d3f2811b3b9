#pragma once
// What the weekly summary and the stock summary share in their rows, on screen and on paper.
#include <string>
#include <string_view>

#include "core/dataset.hpp"
#include "core/signals.hpp"

namespace vhq {

// The close and the three averages, each as `lead` + "#####.###" + one blank (a value too
// wide grows the row after a "%"), each average followed by its trend flag, then " |", the
// six flags and "|". The verdict follows it.
std::string SignalColumns(float close, const SignalResult& result, std::string_view lead);

// The highest week (60 down to 1) in which `slot` has a close; 1 when it has none.
int LastWeekWithClose(const QuoteTable& quotes, int slot);

}  // namespace vhq
