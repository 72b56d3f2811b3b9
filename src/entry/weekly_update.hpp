#pragma once
// The weekly update: the date and one closing quote per stock for a chosen week column, or,
// for the pseudo-week 61, for a new week after the 60-week window has moved on by one.
#include <string_view>

#include "ui/app.hpp"

namespace vhq {

// "(1) Compile one weeks data". Returns for the main menu.
void WeeklyUpdate(App& app);

// Stores `date` for week column `week`, then asks the closing quote of every stock in slot
// order; reserved slots get 1 unasked, empty slots nothing. A negative quote ends the walk.
void EnterWeekQuotes(App& app, int week, std::string_view date);

}  // namespace vhq
