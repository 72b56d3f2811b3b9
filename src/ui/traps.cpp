#include "ui/traps.hpp"

#include <exception>

#include "platform/cp437.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"

namespace vhq {

namespace {

Key ShowConfigNotice(App& app, std::string_view /*reason*/) {
  // The colour setting may not be known yet, so this pair holds in both modes.
  UsePen(app, AnswerPen);
  WriteAt(app, 10, 1, "You need to install The Varn Holbek Quotary by running the INSTALL program.");
  WriteAt(app, 12, 1, "Read the section entitled, INSTALL, in the documentation for further details.");
  UsePen(app, Steady(7, 0));
  return {};
}

// A disk that stays full or refused must not hold the user in the notice for ever: Esc gives up
// the step, and the data stay in memory for a later try.
enum class AfterNotice { RetryStep, RetryUnlessEscape, BackToMenu, EndProgram };

// What each handler does with a failure: its notice (given the failure's own words, and giving
// the key that ended it), then what follows.
struct TrapRow {
  TrapHandler handler;
  Key (*notice)(App&, std::string_view reason);
  AfterNotice then;
};

constexpr TrapRow Traps[] = {
    {TrapHandler::ConfigTrap, ShowConfigNotice, AfterNotice::EndProgram},
    {TrapHandler::DiskTrap, ShowDiskNotice, AfterNotice::RetryUnlessEscape},
    {TrapHandler::DataFilesTrap, ShowDataFilesNotice, AfterNotice::RetryStep},
    {TrapHandler::PrinterTrap, ShowPrinterNotice, AfterNotice::BackToMenu},
    {TrapHandler::GraphicsTrap, ShowGraphicsNotice, AfterNotice::BackToMenu},
};

// A script that starts the program must be able to tell that it could not run.
constexpr int NotInstalledStatus = 1;

const TrapRow& RowOf(TrapHandler handler) {
  for (const TrapRow& row : Traps) {
    if (row.handler == handler) return row;
  }
  return Traps[0];
}

AfterNotice WhatFollows(const TrapRow& trap, Key key) {
  if (trap.then != AfterNotice::RetryUnlessEscape) return trap.then;
  return key.kind == Key::Kind::Escape ? AfterNotice::BackToMenu : AfterNotice::RetryStep;
}

// What failed, in the system's own words, on one screen row.
std::string ReasonLine(std::string_view reason) { return std::string(reason.substr(0, ScreenModel::Cols)); }

}  // namespace

void EndProgram(App& app) {
  ClearToBlack(app);
  UsePen(app, Steady(7, 0));
  throw ProgramEnd();
}

void ConfigTrap(App& app) {
  ShowConfigNotice(app, {});
  throw ProgramEnd{NotInstalledStatus};
}

Key ShowDiskNotice(App& app, std::string_view reason) {
  const Key key = ShowNotice(
      app, {"There is no disk in drive A:\\, or the disk drive door is open.  Please", "",
            "insert a blank formatted disk in drive A:\\, or close the drive door now.", "", ReasonLine(reason), "",
            "Esc goes back to the main menu without writing; your data stay in memory."});
  if (key.kind != Key::Kind::Escape) BusyNotice(app, 15, 34, "..Working..");
  return key;
}

Key ShowDataFilesNotice(App& app, std::string_view reason) {
  app.data.ActiveDataSet = NotLoadedNotice;
  const Key key = ShowNotice(
      app, {"I could not find all of the data files I needed or the disk drive was not", "",
            "ready.  Please make sure that all of the data files are accessible by The", "",
            "Varn Holbek Quotary program and that the disk drive is ready for use.", "", ReasonLine(reason)});
  ClearToBlack(app);
  return key;
}

Key ShowPrinterNotice(App& app, std::string_view reason) {
  // The spooler's own words ("no default destination") say more than any guess of ours.
  const std::string shown = Utf8ToCp437(reason).substr(0, ScreenModel::Cols);
  return ShowNotice(app, {"We have encountered an error!  Is your printer on-line?", "",
                          "Make sure your printer is turned on and working properly.", "", shown});
}

Key ShowGraphicsNotice(App& app, std::string_view /*reason*/) {
  return ShowNotice(app, {"An error has occurred!  It seems that your display adapter does not support",
                          "the graphs used in The Varn Holbek Quotary.  Run the installation program",
                          "again and make sure that you chose the graphics adapter that is in your",
                          "computer, and that you select the correct monitor type.", "",
                          "If you continue to have this problem, you may need to upgrade your graphics",
                          "adapter or monitor in order to view the graphs.  Try using the SIMCGA4.ZIP",
                          "utility that was distributed with The Varn Holbek Quotary before going to", "any expense."});
}

bool RunArmed(App& app, TrapHandler handler, const std::function<void()>& step) {
  app.ErrorTrap = handler;
  for (;;) {
    try {
      step();
      return true;
    } catch (const std::exception& failure) {
      // Not only a device: any failure abandons the step and runs the armed handler, so a
      // half-read data set never stays marked as loaded.
      const TrapRow& trap = RowOf(app.ErrorTrap);
      switch (WhatFollows(trap, trap.notice(app, failure.what()))) {
        case AfterNotice::RetryStep:
        case AfterNotice::RetryUnlessEscape:
          break;
        case AfterNotice::BackToMenu:
          return false;
        case AfterNotice::EndProgram:
          throw ProgramEnd{NotInstalledStatus};
      }
    }
  }
}

void ReportStrayFailure(App& app, const std::string& what) {
  // The printer and graphics notices are shown wherever their failure came from.
  const TrapRow& trap = RowOf(app.ErrorTrap);
  if (trap.then == AfterNotice::BackToMenu) {
    trap.notice(app, what);
    return;
  }
  // Cut to the screen width; the cause is shown as glyphs like any other text.
  ShowNotice(app, {"An error has occurred:", "", ReasonLine(what)});
}

}  // namespace vhq
