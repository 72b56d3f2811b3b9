#pragma once
// What the weekly summary and the stock summary share in their rows: the figures after the
// first column, and the verdict as the screen shows it.
#include <string>
#include <string_view>

#include "analysis/signals.hpp"
#include "shell/app.hpp"

namespace vhq {

// The close and the three averages, each as `lead` + "#####.###" + one blank (a value too
// wide grows the row after a "%"), each average followed by its trend flag, then " |", the
// six flags and "|". The verdict follows it.
std::string SignalColumns(float close, const SignalResult& result, std::string_view lead);

// The verdict at the cursor: in the row's colour, except that "WATCH LIST" blinks in light
// red when the colour setting is exactly "COLOR".
void WriteVerdict(App& app, const SignalResult& result);

// The highest week (60 down to 1) in which `slot` has a close; 1 when it has none.
int LastWeekWithClose(const QuoteTable& quotes, int slot);

}  // namespace vhq
