#include "hub/dos_shell.hpp"

#include <string>

#include "platform/failure.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

void DrawShellBanner(App& app) {
  ClearToBlack(app);
  UsePen(app, AnswerPen);
  WriteAt(app, 1, 1, "The");
  UsePen(app, {28, 0});
  WriteAt(app, 2, 1, "Varn");
  UsePen(app, {10, 0});
  WriteAt(app, 3, 1, "Holbek");
  UsePen(app, AnswerPen);
  WriteAt(app, 4, 1, "Quotary");
  UsePen(app, {3, 0});
  WriteAt(app, 7, 1, "Type EXIT and press [ENTER] to restart the program.");
  UsePen(app, Steady(7, 0));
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
