#pragma once
#include "ui/app.hpp"

namespace vhq {

// The stock graph: a stock chosen from the list is drawn on the graphics screen with its closes
// and its 4-, 12- and 30-week average curves, and another graph may follow. On the printer path
// the graph is drawn in two colours and also written as GRAPHnn.PNG (nn the slot number) in the
// working directory. A graphics screen that cannot be shown gives the graphics notice. The colour
// and graphics settings it changes on the way are back as they were however it ends.
void StockGraph(App& app, Output output);

}  // namespace vhq
