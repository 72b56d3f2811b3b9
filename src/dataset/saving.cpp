/*
 * Saves the tables into one of the seven data sets, then carries out what the caller asked to
 * follow. ChooseSaveDataSet shows the question screen again and again. It stops on an empty answer
 * or a completed save under the disk trap; a refused confirmation shows the question once more.
 * SaveDataSet then acts on the AfterSave it returns. The typed answer is compared as text with the
 * active data set to decide whether a confirmation is needed.
 */
#include "dataset/saving.hpp"

#include <array>
#include <optional>

#include "dataset/loading.hpp"
#include "store/data_set_files.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

void ShowQuestion(App& app) {
  const std::string& active = app.data.ActiveDataSet;
  ClearToBlack(app);
  UsePen(app, {13, 0});
  WriteLinesAt(app, 1, 1, {"In which data set do you wish to save your data?"});
  UsePen(app, {11, 0});
  WriteLinesAt(app, 2, 1,
               {"", "Be sure you save your data to the data set you were working with.  The data", "",
                "set I show as active is data set  .  If you need to change the disk in your", "",
                "disk drive, be sure to save the data first."});
  UsePen(app, {10, 0});
  WriteLinesAt(app, 8, 1, {"", "               Current working data set is:"});
  UsePen(app, AnswerPen);
  WriteAt(app, 9, 45, active);
  UsePen(app, {14, 0});
  WriteLinesAt(app, 10, 1, {"", "Enter choice here, ( 1, 2, 3, 4, 5, 6, 7 ):"});
  UsePen(app, AnswerPen);
  // Written last, into the blank at column 34 of row 5's "data set  ." line, so that the line
  // drawn earlier does not cover it.
  WriteAt(app, 5, 34, active);
}

// "Are You Sure?" for a data set other than the one in use; true to save.
bool ConfirmOtherDataSet(App& app, const std::string& chosen) {
  UsePen(app, {12, 0});
  WriteLinesAt(app, 12, 1,
               {"", "Are You Sure?", "", "You have chosen data set   in which to save",
                "your data, but you were working with data set  ."});
  UsePen(app, AnswerPen);
  // Columns 26 and 47 are the blanks left in the text of rows 15 and 16 for the two data set
  // numbers.
  WriteAt(app, 15, 26, chosen);
  WriteAt(app, 16, 47, app.data.ActiveDataSet);
  UsePen(app, {12, 0});
  WriteLinesAt(app, 17, 1, {"", "Are You Sure About This (Y/[N])?"});
  const std::string answer = AskText(app, Prompt{.at = {18, 34}, .pen = AnswerPen});
  // Any reply other than empty, n or N counts as yes.
  return !(answer.empty() || answer == "n" || answer == "N");
}

}  // namespace

void SaveDataSet(App& app, AfterSave then) {
  switch (ChooseSaveDataSet(app, then)) {
    case AfterSave::MainMenu:
      return;
    case AfterSave::LoadAnotherNotice:
      LoadAnotherNotice(app);
      return;
    case AfterSave::EndProgram:
      EndProgram(app);
  }
}

AfterSave ChooseSaveDataSet(App& app, AfterSave then) {
  for (;;) {
    ShowQuestion(app);
    const std::string answer = AskText(app, Prompt{.at = {11, 45}, .pen = AnswerPen});
    if (answer.empty()) return AfterSave::MainMenu;
    const std::optional<int> n = DataSetNumber(answer);
    if (!n) continue;
    // A typed number whose text equals the active data set saves without the confirmation.
    if (answer != app.data.ActiveDataSet && !ConfirmOtherDataSet(app, answer)) continue;
    // Given up at the disk notice (Esc): the main menu, never what was to follow a save that
    // did not happen.
    if (!RunArmed(app, TrapHandler::DiskTrap, [&] { WriteDataSetFiles(app.dev.files, *n, app.data); })) {
      return AfterSave::MainMenu;
    }
    return then;
  }
}

}  // namespace vhq
