#pragma once
#include "shell/app.hpp"

namespace vhq {

// The configuration file is missing, short or unreadable: two lines, then the program ends.
[[noreturn]] void ConfigTrap(App& app);

}  // namespace vhq
