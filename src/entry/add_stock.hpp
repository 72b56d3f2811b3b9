#pragma once
// Adding a stock: a slot taken over or opened by moving the later stocks down, the name, then
// the past quotes week by week from a chosen start week, their review and the way to the quote
// editor. Every change stays made whichever question the user leaves at.
#include "ui/app.hpp"

namespace vhq {

// "(2) Add a new stock": the stock list, the slot and the way of using it, the name; then the
// history. Returns for the main menu.
void AddStock(App& app);
// The start week, confirmed by its date, then one closing quote per week up to week 60; a quote
// of 0 ends the entry at once. Returns for the main menu.
void EnterStockHistory(App& app, int slot);
// On request the stock's 60 weeks, then on request the quote editor for it. Returns for the
// main menu.
void ListStockHistory(App& app, int slot);

}  // namespace vhq
