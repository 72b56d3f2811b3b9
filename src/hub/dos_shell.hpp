#pragma once
#include "ui/app.hpp"

namespace vhq {

// A visit to the user's command interpreter: the banner, the shell until the user types exit,
// and the working directory as it was before. Nothing in memory changes.
void RunDosShell(App& app);

}  // namespace vhq
