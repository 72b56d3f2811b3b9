#pragma once
// The edits of a data set's tables. A stock and its 60 quotes, and a week's date and its 30
// quotes, always move together.
#include "core/dataset.hpp"

namespace vhq {

// Moves every week of all 30 slots and of the dates one column toward week 1: week 1 is lost,
// week 60's quotes become 0 and its date stays until the new one is stored.
void RollWeekWindow(DataSet& data);

}  // namespace vhq
