#pragma once
// Deleting a stock: its name and all its quotes go, the later stocks move up one slot, and
// slot 30 becomes free.
#include "ui/app.hpp"

namespace vhq {

// "(2) Delete a stock": the stock list, the number, the confirmation, then the list as it now
// stands and the offer to delete another. Returns for the main menu.
void DeleteStock(App& app);

}  // namespace vhq
