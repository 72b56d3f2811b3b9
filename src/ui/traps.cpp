#include "ui/traps.hpp"

#include <exception>

#include "platform/cp437.hpp"
#include "platform/failure.hpp"
#include "ui/ask.hpp"

namespace vhq {

void ConfigTrap(App& app) {
  // The colour setting may not be known yet, so this pair holds in both modes.
  SetColor(app, 15, 0);
  WriteAt(app, 10, 1, "You need to install The Varn Holbek Quotary by running the INSTALL program.");
  WriteAt(app, 12, 1, "Read the section entitled, INSTALL, in the documentation for further details.");
  SetColor(app, 7, 0);
  // A script that starts the program must be able to tell that it could not run.
  throw ProgramEnd(1);
}

void ShowDiskNotice(App& app) {
  ShowNotice(app, {"There is no disk in drive A:\\, or the disk drive door is open.  Please", "",
                   "insert a blank formatted disk in drive A:\\, or close the drive door now."});
  BusyNotice(app, 15, 34, "..Working..");
}

void ShowDataFilesNotice(App& app) {
  app.data.ActiveDataSet = NotLoadedNotice;
  ShowNotice(app, {"I could not find all of the data files I needed or the disk drive was not", "",
                   "ready.  Please make sure that all of the data files are accessible by The", "",
                   "Varn Holbek Quotary program and that the disk drive is ready for use."});
  ClearToBlack(app);
}

void ShowPrinterNotice(App& app, std::string_view reason) {
  // The spooler's own words ("no default destination") say more than any guess of ours.
  const std::string shown = Utf8ToCp437(reason).substr(0, ScreenModel::Cols);
  ShowNotice(app, {"We have encountered an error!  Is your printer on-line?", "",
                   "Make sure your printer is turned on and working properly.", "", shown});
}

void ShowGraphicsNotice(App& app) {
  ShowNotice(app, {"An error has occurred!  It seems that your display adapter does not support",
                   "the graphs used in The Varn Holbek Quotary.  Run the installation program",
                   "again and make sure that you chose the graphics adapter that is in your",
                   "computer, and that you select the correct monitor type.", "",
                   "If you continue to have this problem, you may need to upgrade your graphics",
                   "adapter or monitor in order to view the graphs.  Try using the SIMCGA4.ZIP",
                   "utility that was distributed with The Varn Holbek Quotary before going to", "any expense."});
}

namespace {

// The printer and graphics handlers show their notice and give up the step, wherever the
// failure came from; true when `handler` is one of them and its notice was shown.
bool ShowNoticeOfGivingUpHandler(App& app, TrapHandler handler, std::string_view reason) {
  if (handler == TrapHandler::PrinterTrap) {
    ShowPrinterNotice(app, reason);
    return true;
  }
  if (handler == TrapHandler::GraphicsTrap) {
    ShowGraphicsNotice(app);
    return true;
  }
  return false;
}

}  // namespace

void RunArmed(App& app, TrapHandler handler, const std::function<void()>& step) {
  app.ErrorTrap = handler;
  for (;;) {
    try {
      step();
      return;
    } catch (const ProgramEnd&) {
      throw;
    } catch (const std::exception& failure) {
      // Not only a device: any failure abandons the step and runs the armed handler, so a
      // half-read data set never stays marked as loaded.
      if (ShowNoticeOfGivingUpHandler(app, app.ErrorTrap, failure.what())) return;
      switch (app.ErrorTrap) {
        case TrapHandler::ConfigTrap:
          ConfigTrap(app);
        case TrapHandler::DiskTrap:
          ShowDiskNotice(app);
          break;
        case TrapHandler::DataFilesTrap:
          ShowDataFilesNotice(app);
          break;
        case TrapHandler::PrinterTrap:
        case TrapHandler::GraphicsTrap:
          break;  // gave up above
      }
      // and the step again
    }
  }
}

void ReportStrayFailure(App& app, const std::string& what) {
  if (ShowNoticeOfGivingUpHandler(app, app.ErrorTrap, what)) return;
  // Cut to the screen width; the cause is shown as glyphs like any other text.
  ShowNotice(app, {"An error has occurred:", "", std::string(what).substr(0, 80)});
}

}  // namespace vhq
