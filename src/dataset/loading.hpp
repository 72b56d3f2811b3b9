#pragma once
// The loading activity: the framed menu that offers the data sets one at a time, and the
// reading of the chosen data set's three files into the tables.
#include "ui/app.hpp"

namespace vhq {

// Offers each data set in use; "Y" loads it. Returns with the loaded data set, or with nothing
// changed when the user passed every offer or gave another answer. The screen is drawn over what
// the caller left. The caller arms DataFilesTrap, whose retry shows the menu again.
void DataSetLoadingMenu(App& app);

// Reads the dates, names and quotes files of data set n (1 to 7) into the tables, in that
// order. A file that ends early stops the reading there, and what was not read keeps its value.
// A file that is missing or unreadable, or a quote that is not a number, throws DeviceFailure.
// Each file is read whole and closed before the next is opened, so a failure leaves none open.
void ReadDataSetFiles(App& app, int n);

}  // namespace vhq
