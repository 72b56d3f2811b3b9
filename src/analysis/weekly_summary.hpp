#pragma once
#include "ui/app.hpp"

namespace vhq {

// The weekly summary: every stock's close, averages, flags and verdict for one chosen week.
// MenuAnswer "2" shows it on the screen in two pages of fifteen slots, "1" prints it; any other
// value goes back to the main menu after the week is chosen. Always returns to the main menu.
void WeeklySummary(App& app);

}  // namespace vhq
