#include "hub/startup.hpp"

#include <string>

#include "hub/menus.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {

void ReadConfiguration(App& app) {
  std::optional<ConfigLines> config = ParseConfiguration(app.dev.files.ReadFile(std::string(ConfigFileName)));
  if (!config) throw DeviceFailure(Device::Files, "VARNHLBK.CFG has fewer than 14 lines");
  app.config = *config;
}

void ShowTitleScreen(App& app) {
  UseColor(app, 7, 1);
  const std::string horizontals(57, DoubleHorizontal);
  WriteLineAt(app, 4, 10, std::string(" ") + DoubleTopLeft + horizontals + DoubleTopRight + " ");
  for (int row = 5; row <= 19; ++row) {
    WriteLineAt(app, row, 10, std::string(" ") + DoubleVertical + std::string(57, ' ') + DoubleVertical + " ");
  }
  WriteLineAt(app, 20, 10, std::string(" ") + DoubleBottomLeft + horizontals + DoubleBottomRight + " ");

  UseColor(app, 15, 1);
  std::string title;
  for (std::string_view piece : TitlePieces) title += piece;
  WriteAt(app, 6, 28, title);
  UseColor(app, 14, 1);
  WriteAt(app, 8, 34, std::string("Version ") + std::string(Version));
  UseColor(app, 10, 1);
  WriteAt(app, 19, 27, "Press any key to continue");
  WaitForAnyKey(app);
  SetColor(app, 0, 0);
}

void RunStartup(App& app) {
  app.Reset();
  SetColor(app, 7, 0);
  ClearScreen(app);
  app.data.ActiveDataSet = NotLoadedNotice;
  app.ErrorTrap = TrapHandler::ConfigTrap;
  try {
    ReadConfiguration(app);
  } catch (const DeviceFailure&) {
    ConfigTrap(app);
  }
  SetColor(app, 15, 0);
  ShowTitleScreen(app);
  if (app.config.LoadOnStart() == "N") {
    app.MenuDrawOnly = false;
  } else {
    StartupWalkthrough(app);
  }
  RunMainMenu(app);
}

void StartupWalkthrough(App& app) {
  app.MenuDrawOnly = true;
  MainMenu(app);
  PauseSeconds(app, 1);
  SetColor(app, 15, 0);
  WriteAt(app, 12, 24, "2");
  PauseSeconds(app, 1);
  SubMenu(app, 2);
  PauseSeconds(app, 1);
  SetColor(app, 15, 0);
  WriteAt(app, 20, 15, "2");
  PauseSeconds(app, 1);
  app.MenuDrawOnly = false;
  LoadDataFiles(app);
}

}  // namespace vhq
