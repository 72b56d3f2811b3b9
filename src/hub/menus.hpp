#pragma once
#include <string>

#include "ui/app.hpp"

namespace vhq {

// One visit of the main menu: draws it, reads the function number and runs its sub-menu,
// which runs the chosen activity. Returns when the main menu is due again.
void MainMenu(App& app);
// One visit of the main menu in which any failure that reaches it is reported; the data in
// memory stay as they are.
void MainMenuTurn(App& app);
// MainMenuTurn again and again until the program ends (ProgramEnd).
[[noreturn]] void RunMainMenu(App& app);
// The boxed sub-menu of function n (1 to 9): draws it, reads the choice and runs it.
void SubMenu(App& app, int n);
// The two screens without their questions, for the walkthrough at start-up.
void DrawMainMenu(App& app);
void DrawSubMenu(App& app, int n);
// True when a data set is loaded; otherwise shows the notice and returns false, and the
// chosen activity does not run.
bool RequireLoadedDataSet(App& app);
// The terminal window's title: the program, and the data set in use once one is loaded.
std::string WindowTitle(const DataSet& data);

}  // namespace vhq
