#pragma once
// The verdict as the report screens show it.
#include "core/signals.hpp"
#include "ui/app.hpp"

namespace vhq {

// The verdict at the cursor: in the row's colour, except that "WATCH LIST" blinks in light
// red when the colour setting is exactly "COLOR".
void WriteVerdict(App& app, const SignalResult& result);

}  // namespace vhq
