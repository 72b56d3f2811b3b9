#include "shell/traps.hpp"

#include "platform/failure.hpp"
#include "shell/screen.hpp"

namespace vhq {

void ConfigTrap(App& app) {
  // The colour setting may not be known yet, so this pair holds in both modes.
  SetColor(app, 15, 0);
  WriteAt(app, 10, 1, "You need to install The Varn Holbek Quotary by running the INSTALL program.");
  WriteAt(app, 12, 1, "Read the section entitled, INSTALL, in the documentation for further details.");
  SetColor(app, 7, 0);
  throw ProgramEnd();
}

}  // namespace vhq
