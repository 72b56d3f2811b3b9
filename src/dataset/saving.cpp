#include "dataset/saving.hpp"

#include <array>
#include <optional>

#include "store/data_set_files.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

void WriteLines(App& app, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) app.screen().WriteLine(line);
}

void ShowQuestion(App& app) {
  const std::string& active = app.data.ActiveDataSet;
  ClearToBlack(app);
  UsePen(app, {13, 0});
  WriteLines(app, {"In which data set do you wish to save your data?"});
  UsePen(app, {11, 0});
  WriteLines(app, {"", "Be sure you save your data to the data set you were working with.  The data", "",
                   "set I show as active is data set  .  If you need to change the disk in your", "",
                   "disk drive, be sure to save the data first."});
  UsePen(app, {10, 0});
  WriteLines(app, {"", "               Current working data set is:"});
  UsePen(app, AnswerPen);
  WriteAt(app, 9, 45, active);
  UsePen(app, {14, 0});
  app.screen().Locate(10, 1);
  WriteLines(app, {"", "Enter choice here, ( 1, 2, 3, 4, 5, 6, 7 ):"});
  UsePen(app, AnswerPen);
  WriteAt(app, 5, 34, active);
}

// "Are You Sure?" for a data set other than the one in use; true to save.
bool ConfirmOtherDataSet(App& app, const std::string& chosen) {
  UsePen(app, {12, 0});
  app.screen().Locate(12, 1);
  WriteLines(app, {"", "Are You Sure?", "", "You have chosen data set   in which to save",
                   "your data, but you were working with data set  ."});
  UsePen(app, AnswerPen);
  WriteAt(app, 15, 26, chosen);
  WriteAt(app, 16, 47, app.data.ActiveDataSet);
  UsePen(app, {12, 0});
  app.screen().Locate(17, 1);
  WriteLines(app, {"", "Are You Sure About This (Y/[N])?"});
  UsePen(app, AnswerPen);
  app.screen().Locate(18, 34);
  const std::string answer = AskText(app);
  return !(answer.empty() || answer == "n" || answer == "N");
}

}  // namespace

AfterSave ChooseSaveDataSet(App& app, AfterSave then) {
  for (;;) {
    ShowQuestion(app);
    app.screen().Locate(11, 45);
    const std::string answer = AskText(app);
    if (answer.empty()) return AfterSave::MainMenu;
    const std::optional<int> n = DataSetNumber(answer);
    if (!n) continue;
    if (answer != app.data.ActiveDataSet && !ConfirmOtherDataSet(app, answer)) continue;
    RunArmed(app, TrapHandler::DiskTrap, [&] { WriteDataSetFiles(app.dev.files, *n, app.data); });
    return then;
  }
}

}  // namespace vhq
