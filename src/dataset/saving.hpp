#pragma once
// Saving the tables into the three files of one of the seven data sets.
#include <string>

#include "ui/app.hpp"

namespace vhq {

// What follows a save: the main menu, the notice before loading another data set, or the end of
// the program. The menu code carries it out.
enum class AfterSave { MainMenu, LoadAnotherNotice, EndProgram };

// The Save Data choices and "(1) Quit and save data": the save, then what follows it.
void SaveDataSet(App& app, AfterSave then);

// Asks which data set to save into, confirms a data set other than the one in use, and writes
// it under DiskTrap, retrying after the notice until the save completes; then gives `then`. An
// empty answer to the first question, or Esc at the disk notice, saves nothing and gives
// AfterSave::MainMenu. Only "1" to "7" are taken: any other answer shows the question again,
// so no typed text ever becomes a file name.
AfterSave ChooseSaveDataSet(App& app, AfterSave then);

}  // namespace vhq
