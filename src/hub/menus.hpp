#pragma once
#include "ui/app.hpp"

namespace vhq {

// One visit of the main menu: draws it, reads the function number and runs its sub-menu,
// which runs the chosen activity. Returns when the main menu is due again. In draw-only mode
// it draws and returns without reading.
void MainMenu(App& app);
// The main menu again and again until the program ends (ProgramEnd). Any failure that
// reaches this loop is reported, and the main menu follows.
[[noreturn]] void RunMainMenu(App& app);
// The boxed sub-menu of function n (1 to 9): draws it, reads the choice and runs it. In
// draw-only mode sub-menu 2 draws and returns without reading.
void SubMenu(App& app, int n);
// True when a data set is loaded; otherwise shows the notice and returns false, and the
// chosen activity does not run.
bool RequireLoadedDataSet(App& app);
// After "Save data and load another": the notice, then the loading menu.
void LoadAnotherNotice(App& app);
[[noreturn]] void EndProgram(App& app);
// Arms the data-files trap and runs the loading menu, again after each failure.
void LoadDataFiles(App& app);

}  // namespace vhq
