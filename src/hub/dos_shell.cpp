#include "hub/dos_shell.hpp"

#include <string>

#include "platform/failure.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

void DrawShellBanner(App& app) {
  ClearToBlack(app);
  SetColor(app, 15, 0);
  WriteAt(app, 1, 1, "The");
  UseColor(app, 28, 0);
  WriteAt(app, 2, 1, "Varn");
  UseColor(app, 10, 0);
  WriteAt(app, 3, 1, "Holbek");
  SetColor(app, 15, 0);
  WriteAt(app, 4, 1, "Quotary");
  UseColor(app, 3, 0);
  WriteAt(app, 7, 1, "Type EXIT and press [ENTER] to restart the program.");
  SetColor(app, 7, 0);
  app.screen().Locate(8, 1);
}

}  // namespace

void RunDosShell(App& app) {
  CommandShell& shell = app.dev.shell;
  // The data-set files are found through the working directory, which the user may change.
  const std::string savedDirectory = shell.CurrentDirectory();
  DrawShellBanner(app);
  std::string failure;
  try {
    shell.RunInteractive();
  } catch (const DeviceFailure& e) {
    failure = e.what();
  }
  shell.ChangeDirectory(savedDirectory);
  if (!failure.empty()) {
    ShowNotice(app, {"The command interpreter could not be started:", "", failure.substr(0, 80)});
  }
}

}  // namespace vhq
