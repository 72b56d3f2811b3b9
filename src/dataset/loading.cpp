/*
 * Runs the data-set loading menu: a framed box in which each data set in use is offered on its own
 * row, and a yes reads that set's files into memory. LoadDataFiles arms the data-files trap around
 * DataSetLoadingMenu, and LoadAnotherNotice shows a notice before the same menu. AskDataSet turns
 * each answer into load, next or leave, and LoadDataSet does the read.
 */
#include "dataset/loading.hpp"

#include <string>

#include "store/data_set_files.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

constexpr char FullBlock = '\xDB', UpperHalf = '\xDF', LowerHalf = '\xDC';
constexpr int FrameTop = 12, FrameBottom = 20, FrameCol = 11, FrameInside = 58;

void EraseHelpLine(App& app) {
  UsePen(app, BlackPen);
  WriteAt(app, 23, 1, std::string(80, ' '));
}

void DrawFrameAndHelp(App& app) {
  UsePen(app, BlackPen);
  for (int row = FrameTop; row <= FrameBottom; ++row) WriteAt(app, row, 1, std::string(10, ' '));
  UsePen(app, AnswerPen);
  WriteAt(app, 23, 4, "You may have up to seven data sets.  Press [ENTER] to scroll through them.");
  UsePen(app, {15, 4});
  for (int row = FrameTop; row <= FrameBottom; ++row) {
    const char fill = row == FrameTop ? UpperHalf : row == FrameBottom ? LowerHalf : ' ';
    // Each row is 60 characters wide: a full block at column 11, 58 fill characters, and a full
    // block at column 70. The top row is filled with upper half blocks, the bottom row with lower
    // half blocks, and the rows between with spaces.
    WriteAt(app, row, FrameCol, FullBlock + std::string(FrameInside, fill) + FullBlock);
  }
}

enum class Offer { Load, Next, Leave };

Offer AskDataSet(App& app, int n) {
  // Data set n takes row 12 + n, so sets 1 to 7 fill rows 13 to 19, between the frame's top row 12
  // and its bottom row 20.
  const int row = 12 + n;
  UsePen(app, {15, 4});
  WriteLineAt(app, row, FrameCol, std::string(1, FullBlock) + "   " + app.config.DataSetDescription(n));
  WriteAt(app, row, 57, "(Y/[N])?");
  const std::string answer = AskText(app, Prompt{.at = {row, 66}, .pen = {15, 4}});
  if (IsYes(answer)) return Offer::Load;
  // Any other answer, neither a yes nor empty, N or n, leaves the menu without loading.
  if (answer.empty() || answer == "N" || answer == "n") return Offer::Next;
  return Offer::Leave;
}

void LoadDataSet(App& app, int n) {
  if (n == 1) EraseHelpLine(app);
  app.screen().SetCursorVisible(false);
  BusyNotice(app, 23, 61, "Working... ");
  UsePen(app, AnswerPen);
  // The active data set becomes the number as text, "1" to "7", before its files are read.
  app.data.ActiveDataSet = std::to_string(n);
  ReadDataSetFiles(app.dev.files, n, app.data);
}

}  // namespace

void LoadAnotherNotice(App& app) {
  ClearToBlack(app);
  UsePen(app, {14, 0});
  WriteLinesAt(app, 5, 1,
               {"Your default directory must contain your data files.", "",
                "Press any key when you are ready to go to the data set loading menu.", "",
                "The last data set used and/or saved was:"});
  UsePen(app, AnswerPen);
  WriteAt(app, 9, 42, app.data.ActiveDataSet);
  WaitForAnyKey(app);
  ClearScreen(app);
  LoadDataFiles(app);
  ClearToBlack(app);
}

void LoadDataFiles(App& app) {
  RunArmed(app, TrapHandler::DataFilesTrap, [&] { DataSetLoadingMenu(app); });
}

void DataSetLoadingMenu(App& app) {
  for (int n = 1; n <= DataSetCount; ++n) {
    // The frame and help line are drawn only when data set 1 is in use. At n == 2 the help line is
    // erased, whether or not set 2 is in use.
    if (n == 1 && app.config.DataSetInUse(1)) DrawFrameAndHelp(app);
    if (n == 2) EraseHelpLine(app);
    if (!app.config.DataSetInUse(n)) continue;
    switch (AskDataSet(app, n)) {
      case Offer::Load:
        LoadDataSet(app, n);
        return;
      case Offer::Leave:
        return;
      case Offer::Next:
        break;
    }
  }
}

}  // namespace vhq
