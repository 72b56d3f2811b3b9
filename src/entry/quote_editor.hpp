#pragma once
// The quote editor: single closing quotes corrected by week (every stock's quote for one week)
// or by stock (one week of one stock at a time). Only quotes change; an answer of 0 or Enter
// keeps the quote, any other value, a negative one too, replaces it.
#include "ui/app.hpp"

namespace vhq {

// "(1) Edit data": the Editor Menu. Returns for the main menu.
void EditorMenu(App& app);
// The stock list and the stock number (0 to 30), then that stock's weeks. Returns for the
// main menu.
void PickStock(App& app);
// One stock's 60 weeks and the edit of one week's quote, again while the user wants more;
// then, on request, other stocks through PickStock. Returns for the main menu.
void EditStockWeeks(App& app, int slot);
// The week list, then one price question per stock for the chosen week. Returns for the
// Editor Menu.
void EditWeekQuotes(App& app);

}  // namespace vhq
