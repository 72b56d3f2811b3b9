/*
 * Runs the program from the start. It resets App, reads VARNHLBK.CFG into app.config and shows the
 * title screen. It may replay the way to the loading menu, then enters the endless main-menu loop.
 * A configuration that cannot be read goes to ConfigTrap, with ErrorTrap armed for it beforehand.
 */
#include "hub/startup.hpp"

#include <string>

#include "dataset/loading.hpp"
#include "hub/menus.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {

void ReadConfiguration(App& app) {
  // A file with too few lines gives no ConfigLines and is turned into a DeviceFailure here; a
  // failed read throws from ReadFile itself.
  std::optional<ConfigLines> config = ParseConfiguration(app.dev.files.ReadFile(std::string(ConfigFileName)));
  if (!config) throw DeviceFailure(Device::Files, "VARNHLBK.CFG has fewer than 14 lines");
  app.config = *config;
}

void ShowTitleScreen(App& app) {
  UsePen(app, {7, 1});
  // The frame row is a blank, a corner, 57 double rules, a corner and a blank: 61 columns from
  // column 10.
  const std::string horizontals(57, DoubleHorizontal);
  WriteLineAt(app, 4, 10, std::string(" ") + DoubleTopLeft + horizontals + DoubleTopRight + " ");
  for (int row = 5; row <= 19; ++row) {
    WriteLineAt(app, row, 10, std::string(" ") + DoubleVertical + std::string(57, ' ') + DoubleVertical + " ");
  }
  WriteLineAt(app, 20, 10, std::string(" ") + DoubleBottomLeft + horizontals + DoubleBottomRight + " ");

  UsePen(app, {15, 1});
  std::string title;
  for (std::string_view piece : TitlePieces) title += piece;
  WriteAt(app, 6, 28, title);
  UsePen(app, {14, 1});
  WriteAt(app, 8, 34, std::string("Version ") + std::string(Version));
  UsePen(app, {10, 1});
  WriteAt(app, 19, 27, "Press any key to continue");
  WaitForAnyKey(app);
  UsePen(app, BlackPen);
}

void RunStartup(App& app) {
  app.Reset();
  UsePen(app, Steady(7, 0));
  ClearScreen(app);
  // Set first so the status line shows the not-loaded text until a data set loads.
  app.data.ActiveDataSet = NotLoadedNotice;
  app.ErrorTrap = TrapHandler::ConfigTrap;
  try {
    ReadConfiguration(app);
  } catch (const DeviceFailure&) {
    ConfigTrap(app);
  }
  UsePen(app, AnswerPen);
  ShowTitleScreen(app);
  // Any LoadOnStart value other than "N", an empty one included, runs the walkthrough.
  if (app.config.LoadOnStart() != "N") StartupWalkthrough(app);
  RunMainMenu(app);
}

void StartupWalkthrough(App& app) {
  DrawMainMenu(app);
  WriteAt(app, 12, 1, "Enter function number:");
  PauseSeconds(app, 1);
  UsePen(app, AnswerPen);
  // "2" goes at column 24, where MainMenu's typed answer would appear, so the replay looks like a
  // real visit.
  WriteAt(app, 12, 24, "2");
  PauseSeconds(app, 1);
  DrawSubMenu(app, 2);
  UsePen(app, AnswerPen);
  WriteAt(app, 20, 1, "Enter Choice:");
  PauseSeconds(app, 1);
  UsePen(app, AnswerPen);
  WriteAt(app, 20, 15, "2");
  PauseSeconds(app, 1);
  LoadDataFiles(app);
}

}  // namespace vhq
