#pragma once
// The loading activity: the framed menu that offers the data sets one at a time.
#include "ui/app.hpp"

namespace vhq {

// "(2) Load data files": the loading menu under DataFilesTrap, again after each failure.
void LoadDataFiles(App& app);

// After "Save data and load another": the notice, then the loading menu.
void LoadAnotherNotice(App& app);

// Offers each data set in use; "Y" loads it. Returns with the loaded data set, or with nothing
// changed when the user passed every offer or gave another answer. The screen is drawn over what
// the caller left. The caller arms DataFilesTrap, whose retry shows the menu again.
void DataSetLoadingMenu(App& app);

}  // namespace vhq
