#pragma once
// Renaming a stock: a new name for one slot; its quotes stay.
#include "ui/app.hpp"

namespace vhq {

// "(3) Rename a stock": the stock list, the number, the confirmation and the new name, then the
// list as it now stands and the offer to rename another. Returns for the main menu.
void RenameStock(App& app);

}  // namespace vhq
