#pragma once
#include "ui/app.hpp"

namespace vhq {

// The individual stock summary: one stock's recent weeks, each with the averages, flags and
// verdict it had as the current week. The printer gets the last 40 weeks of one stock or, after a
// reply of 0, of every stock in turn; the screen shows the last 19 weeks. Always returns to the
// main menu.
void StockSummary(App& app, Output output);

}  // namespace vhq
