#pragma once
#include "ui/app.hpp"

namespace vhq {

// The weekly summary: every stock's close, averages, flags and verdict for one chosen week.
// On the screen it comes in two pages of fifteen slots. Always returns to the main menu.
void WeeklySummary(App& app, Output output);

}  // namespace vhq
