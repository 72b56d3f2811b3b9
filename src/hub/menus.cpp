#include "hub/menus.hpp"

#include <array>
#include <exception>
#include <new>
#include <string_view>

#include "analysis/stock_summary.hpp"
#include "analysis/weekly_summary.hpp"
#include "dataset/data_disk.hpp"
#include "dataset/loading.hpp"
#include "dataset/saving.hpp"
#include "entry/quote_editor.hpp"
#include "entry/week_dates.hpp"
#include "entry/weekly_update.hpp"
#include "hub/dos_shell.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

struct SubMenuLayout {
  std::string_view highlight;
  int highlightRow, highlightCol;
  int blanksAtRow12;
  int boxCol, boxWidth, boxHeight, boxBackground;
  std::string_view title;
  std::array<std::string_view, 4> choices;
  int promptRow, promptCol;
};

// The nine sub-menus, index n - 1.
constexpr std::array<SubMenuLayout, 9> SubMenus = {{
    {" 1. Add New Data ",
     4,
     6,
     0,
     1,
     27,
     7,
     2,
     "[ ADD NEW DATA ]",
     {"(1) Add new dates", "(2) Add a new stock"},
     20,
     1},
    {" 2. Load or Edit Data ",
     6,
     6,
     0,
     1,
     28,
     7,
     2,
     "[ EDIT EXISTING DATA ]",
     {"(1) Edit data", "(2) Load data files"},
     20,
     1},
    {" 3. Perform Weekly Update ",
     8,
     6,
     0,
     1,
     35,
     7,
     2,
     "[ PERFORM WEEKLY UPDATE ]",
     {"(1) Compile one weeks data", "(2) Adjust for stock splits"},
     20,
     1},
    {" 4. View Stock Data ",
     4,
     34,
     25,
     26,
     28,
     7,
     6,
     "[ VIEW STOCK DATA ]",
     {"(1) Weekly update", "(2) Individual stock"},
     20,
     26},
    {" 5. Print Stock Data ",
     6,
     34,
     25,
     26,
     28,
     7,
     6,
     "[ PRINT DATA ]",
     {"(1) Weekly update", "(2) Individual stock"},
     20,
     26},
    {" 6. View or Print Graphs ",
     8,
     34,
     22,
     24,
     33,
     7,
     6,
     "[ GRAPHS ]",
     {"(1) View a stock graph", "(2) Print a stock graph"},
     20,
     24},
    {" 7. Utilities ",
     4,
     62,
     0,
     1,
     28,
     11,
     3,
     "[ UTILITIES ]",
     {"(1) Initialize files", "(2) Delete a stock", "(3) Rename a stock", "(+) DOS shell"},
     23,
     1},
    {" 8. Save Data ",
     6,
     62,
     20,
     21,
     38,
     10,
     3,
     "[ SAVE DATA ]",
     {"(1) Save data and quit", "(2) Save data and continue", "(3) Save data and load another"},
     23,
     21},
    {" 9. Quit ",
     8,
     62,
     24,
     45,
     36,
     7,
     3,
     "[ QUIT ]",
     {"(1) Quit and save data", "(2) Quit without saving data"},
     20,
     45},
}};

using Activity = void (*)(App&);

void NotBuiltYet(App&) {}

void QuitAtOnce(App& app) { EndProgram(app); }

void AddWeekDates(App& app) { ShowWeekDates(app); }

void InitialiseFiles(App& app) {
  RunArmed(app, TrapHandler::DiskTrap, [&] { InitialiseDataDisk(app); });
}

// Saving, then what MenuAnswer chose to follow it.
void SaveDataSet(App& app) {
  switch (ChooseSaveDataSet(app)) {
    case AfterSave::MainMenu:
      return;
    case AfterSave::LoadAnotherNotice:
      LoadAnotherNotice(app);
      return;
    case AfterSave::EndProgram:
      EndProgram(app);
  }
}

// The report activities learn their variant from MenuAnswer.
void ViewWeeklySummary(App& app) {
  app.MenuAnswer = "2";
  WeeklySummary(app);
}
void ViewStockSummary(App& app) {
  app.MenuAnswer = "1";
  StockSummary(app);
}

// One choice of a sub-menu. Choices that need no loaded data are tried before the guard.
struct Choice {
  int menu;
  std::string_view answer;
  bool needsData;
  Activity run;
};

constexpr Choice Choices[] = {
    {1, "2", true, NotBuiltYet},  // add a stock
    {1, "1", true, AddWeekDates},      {2, "2", false, LoadDataFiles},
    {2, "1", true, EditorMenu},        {3, "1", true, WeeklyUpdate},
    {3, "2", true, NotBuiltYet},  // stock split adjustment
    {4, "1", true, ViewWeeklySummary}, {4, "2", true, ViewStockSummary},
    {5, "2", true, StockSummary},   // to the printer: MenuAnswer stays "2"
    {5, "1", true, WeeklySummary},  // to the printer: MenuAnswer stays "1"
    {6, "1", true, NotBuiltYet},    // view a graph
    {6, "2", true, NotBuiltYet},    // print a graph
    {7, "+", false, RunDosShell},      {7, "1", false, InitialiseFiles},
    {7, "2", true, NotBuiltYet},                                     // delete a stock
    {7, "3", true, NotBuiltYet},                                     // rename a stock
    {8, "1", true, SaveDataSet},                                     // then the end of the program
    {8, "2", true, SaveDataSet},                                     // then the main menu
    {8, "3", true, SaveDataSet},                                     // then another data set
    {9, "2", false, QuitAtOnce},       {9, "1", true, SaveDataSet},  // MenuAnswer "1": then the end of the program
};

const Choice* FindChoice(int menu, std::string_view answer, bool needsData) {
  for (const Choice& choice : Choices) {
    if (choice.menu == menu && choice.answer == answer && choice.needsData == needsData) return &choice;
  }
  return nullptr;
}

void DrawStatusLine(App& app) {
  UseColor(app, 11, 0);
  WriteLineAt(app, 1, 1, "CURRENTLY USING DATA SET: ");
  const std::string& mode = app.config.ColorMode();
  if (mode == "COLOR") {
    SetColor(app, app.data.IsLoaded() ? 15 : 14, 0);
  } else if (mode == "NO COLOR") {
    SetColor(app, 15, 0);
  } else {
    return;
  }
  WriteAt(app, 1, 27, app.data.ActiveDataSet);
}

void DrawMainMenu(App& app) {
  ClearToBlack(app);
  DrawStatusLine(app);
  UseColor(app, 7, 1);
  ShadeBox(app, 2, 1, 80, 9, Shade::Medium);
  UseColor(app, 15, 1);
  WriteAt(app, 4, 7, "1. Add New Data             4. View Stock Data          7. Utilities");
  WriteAt(app, 6, 7, "2. Load or Edit Data        5. Print Stock Data         8. Save Data");
  WriteAt(app, 8, 7, "3. Perform Weekly Update    6. View or Print Graphs     9. Quit");
  UseColor(app, 12, 0);
}

void DrawSubMenu(App& app, const SubMenuLayout& layout, int n) {
  UseColor(app, 15, 3);
  WriteAt(app, layout.highlightRow, layout.highlightCol, layout.highlight);
  if (layout.blanksAtRow12 > 0) {
    SetColor(app, 0, 0);
    WriteAt(app, 12, 1, std::string(static_cast<size_t>(layout.blanksAtRow12), ' '));
  }
  UseColor(app, 15, layout.boxBackground);
  ShadeBox(app, 12, layout.boxCol, layout.boxWidth, layout.boxHeight, Shade::Light);
  BoxTitle(app, 12, layout.boxCol, layout.title);
  for (size_t i = 0; i < layout.choices.size() && !layout.choices[i].empty(); ++i) {
    WriteAt(app, 14 + 2 * static_cast<int>(i), layout.boxCol + 4, layout.choices[i]);
  }
  if (n == 8) WriteAt(app, 19, 29, "data set ");
  SetColor(app, 15, 0);
}

}  // namespace

void MainMenu(App& app) {
  DrawMainMenu(app);
  if (app.MenuDrawOnly) {
    WriteAt(app, 12, 1, "Enter function number:");
    return;
  }
  WriteLineAt(app, 12, 1, "Enter function number: ");
  SetColor(app, 15, 0);
  app.screen().Locate(12, 24);
  app.MenuAnswer = AskText(app);
  const std::string& answer = app.MenuAnswer;
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '9') SubMenu(app, answer[0] - '0');
}

void SubMenu(App& app, int n) {
  const SubMenuLayout& layout = SubMenus[static_cast<size_t>(n - 1)];
  DrawSubMenu(app, layout, n);
  if (n == 2 && app.MenuDrawOnly) {
    WriteAt(app, 20, 1, "Enter Choice:");
    return;
  }
  app.screen().Locate(layout.promptRow, layout.promptCol);
  app.MenuAnswer = AskText(app, "Enter Choice: ");
  // The activity may change MenuAnswer; the choice is kept here.
  const std::string answer = app.MenuAnswer;
  if (answer.empty()) return;
  if (const Choice* open = FindChoice(n, answer, false)) {
    open->run(app);
    return;
  }
  if (!RequireLoadedDataSet(app)) return;
  if (const Choice* guarded = FindChoice(n, answer, true)) guarded->run(app);
}

bool RequireLoadedDataSet(App& app) {
  UseColor(app, 15, 1);
  if (app.data.IsLoaded()) return true;
  ShadeBox(app, 12, 1, 80, 9, Shade::Light);
  SetColor(app, 0, 0);
  for (int row = 21; row <= 23; ++row) WriteLineAt(app, row, 1, std::string(80, ' '));
  UseColor(app, 15, 1);
  WriteAt(app, 14, 21, "You must first load a set of data files");
  WriteAt(app, 18, 28, "Press any key to continue");
  WaitForAnyKey(app);
  SetColor(app, 0, 0);
  return false;
}

void LoadAnotherNotice(App& app) {
  ClearToBlack(app);
  UseColor(app, 14, 0);
  app.screen().Locate(5, 1);
  for (std::string_view line : {"Your default directory must contain your data files.", "",
                                "Press any key when you are ready to go to the data set loading menu.", "",
                                "The last data set used and/or saved was:"}) {
    app.screen().WriteLine(line);
  }
  SetColor(app, 15, 0);
  WriteAt(app, 9, 42, app.data.ActiveDataSet);
  WaitForAnyKey(app);
  ClearScreen(app);
  LoadDataFiles(app);
  ClearToBlack(app);
}

void LoadDataFiles(App& app) {
  RunArmed(app, TrapHandler::DataFilesTrap, [&] { DataSetLoadingMenu(app); });
}

void EndProgram(App& app) {
  ClearToBlack(app);
  SetColor(app, 7, 0);
  throw ProgramEnd();
}

void RunMainMenu(App& app) {
  for (;;) {
    try {
      MainMenu(app);
    } catch (const ProgramEnd&) {
      throw;
    } catch (const std::bad_alloc&) {
      ReportStrayFailure(app, "out of memory");
    } catch (const std::exception& failure) {
      // Whatever failed, the program goes on with its data in memory, so nothing unsaved is lost.
      ReportStrayFailure(app, failure.what());
    }
  }
}

}  // namespace vhq
