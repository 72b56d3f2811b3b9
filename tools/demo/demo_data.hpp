#pragma once
// The demo data set: a dozen invented stocks and the market's new highs and new lows over 60
// weeks, made up by a fixed recipe, so that every report, every verdict and the graph have
// something to show on the first start. The same every time: no clock, no system randomness.
#include <string>
#include <vector>

#include "core/dataset.hpp"

namespace vhq {

// Data set 1 of the demo folder.
DataSet DemoDataSet();

// The installer's options for the demo folder `directory`: colour, the 16-colour graphics
// screen, the loading menu at start-up, and data set 1 in use under a description that says the
// stocks are invented.
std::vector<std::string> DemoInstallerOptions(const std::string& directory);

}  // namespace vhq
