/*
 * Shows a banner, hands the terminal to the user's command interpreter, and then puts back the
 * working directory that was saved before. A shell that fails to start is reported as a notice
 * once the directory is restored.
 */
#include "hub/dos_shell.hpp"

#include <string>

#include "platform/failure.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

constexpr Item ShellBanner[] = {
    Text{1, 1, AnswerPen, "The"},
    Text{2, 1, {28, 0}, "Varn"},
    Text{3, 1, {10, 0}, "Holbek"},
    Text{4, 1, AnswerPen, "Quotary"},
    Text{7, 1, {3, 0}, "Type EXIT and press [ENTER] to restart the program."},
};

void DrawShellBanner(App& app) {
  ClearToBlack(app);
  Draw(app, ShellBanner);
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
  // This also runs after a failure, because the catch above only keeps the message, so the
  // directory is restored before any notice appears.
  shell.ChangeDirectory(savedDirectory);
  if (!failure.empty()) {
    ShowNotice(app, {"The command interpreter could not be started:", "", failure.substr(0, 80)});
  }
}

}  // namespace vhq
