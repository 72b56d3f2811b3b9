#pragma once
// The adjustment for a stock split: one stock's quotes over a range of weeks divided by the
// split ratio, so that its averages run on one scale.
#include "ui/app.hpp"

namespace vhq {

// "(2) Adjust for stock splits": the stock, the week range, the ratio, then the adjusted
// table and the offer of another adjustment. Returns for the main menu.
void AdjustForSplit(App& app);

}  // namespace vhq
