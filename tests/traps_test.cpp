#include "ui/traps.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "hub/dos_shell.hpp"
#include "hub/menus.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

// A step that reads a file: fails while the file is broken, as an injected device failure.
struct FileStep {
  ScriptedApp& run;
  int attempts = 0;
  void operator()() {
    ++attempts;
    run.app.dev.files.ReadFile("DATA1A.VHQ");
  }
};

TEST(Traps, DataFilesTrapResetsTheDataSetAndRetriesAfterTheNotice) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.data.ActiveDataSet = "1";
  run.files.FailOn("DATA1A.VHQ");
  FileStep step{run};
  run.keys.Press(Key::Char(' '));
  // The user mends the cause while the notice is up; the second attempt then succeeds.
  RunArmed(run.app, TrapHandler::DataFilesTrap, [&] {
    if (step.attempts == 1) {
      run.files.Heal("DATA1A.VHQ");
      run.files.Put("DATA1A.VHQ", "");
    }
    step();
  });
  EXPECT_EQ(step.attempts, 2);
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  EXPECT_EQ(run.app.ErrorTrap, TrapHandler::DataFilesTrap);
  // After the key the screen is cleared to black before the retry.
  EXPECT_EQ(run.Row(8), "");
  EXPECT_EQ(run.screen.Background(), 0);
}

TEST(Traps, DataFilesNoticeWordForWord) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.files.FailOn("DATA1A.VHQ");
  FileStep step{run};
  // No key: the notice waits and the script ends there, so the screen shows it.
  EXPECT_THROW(RunArmed(run.app, TrapHandler::DataFilesTrap, std::ref(step)), ProgramEnd);
  EXPECT_EQ(run.Row(8), "I could not find all of the data files I needed or the disk drive was not");
  EXPECT_EQ(run.Row(9), "");
  EXPECT_EQ(run.Row(10), "ready.  Please make sure that all of the data files are accessible by The");
  EXPECT_EQ(run.Row(12), "Varn Holbek Quotary program and that the disk drive is ready for use.");
  EXPECT_EQ(run.screen.At(8, 1).fg, 14);
  EXPECT_EQ(run.Row(23), std::string(26, ' ') + "Press any key to continue");
  EXPECT_EQ(run.screen.At(23, 27).fg, 13);
}

TEST(Traps, DiskTrapShowsWorkingAndRetriesUntilTheCauseIsGone) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.files.FailOn("DATA1A.VHQ");
  FileStep step{run};
  run.keys.Press(Key::Char(' '));
  run.keys.Press(Key::Char(' '));
  EXPECT_THROW(RunArmed(run.app, TrapHandler::DiskTrap, std::ref(step)),
               ProgramEnd);  // still failing at the third notice
  EXPECT_EQ(step.attempts, 3);
  EXPECT_EQ(run.Row(8), "There is no disk in drive A:\\, or the disk drive door is open.  Please");
  EXPECT_EQ(run.Row(10), "insert a blank formatted disk in drive A:\\, or close the drive door now.");

  ScriptedApp once;
  once.UseColorMode("COLOR");
  once.files.FailOn("DATA1A.VHQ");
  FileStep flaky{once};
  once.keys.Press(Key::Char(' '));
  RunArmed(once.app, TrapHandler::DiskTrap, [&] {
    if (flaky.attempts == 1) once.files.Put("DATA1A.VHQ", ""), once.files.Heal("DATA1A.VHQ");
    flaky();
  });
  EXPECT_EQ(flaky.attempts, 2);
  EXPECT_EQ(once.screen.RowText(15).substr(33, 11), "..Working..");
  EXPECT_EQ(once.screen.At(15, 34).fg, 31);
}

TEST(Traps, PrinterAndGraphicsTrapsShowTheirNoticeAndReturn) {
  ScriptedApp printer;
  printer.UseColorMode("COLOR");
  printer.printer.offLine = true;
  printer.keys.Press(Key::Char(' '));
  int attempts = 0;
  RunArmed(printer.app, TrapHandler::PrinterTrap, [&] {
    ++attempts;
    printer.app.dev.printer.Deliver("report\r\n");
  });
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(printer.Row(8), "We have encountered an error!  Is your printer on-line?");
  EXPECT_EQ(printer.Row(10), "Make sure your printer is turned on and working properly.");

  ScriptedApp graphics;
  graphics.UseColorMode("NO COLOR");
  graphics.keys.Press(Key::Char(' '));
  RunArmed(graphics.app, TrapHandler::GraphicsTrap, [&] { throw DeviceFailure(Device::Graphics, "no mode"); });
  EXPECT_EQ(graphics.Row(8), "An error has occurred!  It seems that your display adapter does not support");
  EXPECT_EQ(graphics.Row(11), "computer, and that you select the correct monitor type.");
  EXPECT_EQ(graphics.Row(12), "");
  EXPECT_EQ(graphics.Row(16), "any expense.");
  EXPECT_EQ(graphics.screen.At(8, 1).fg, 15);  // monochrome
  EXPECT_EQ(graphics.screen.At(23, 27).fg, 15);
  EXPECT_EQ(graphics.app.ErrorTrap, TrapHandler::GraphicsTrap);
}

// The directory cannot be restored after a shell visit: a failure in an activity that arms no
// handler of its own.
struct BrokenDirectory : ScriptedShell {
  void ChangeDirectory(const std::string&) override { throw DeviceFailure(Device::Shell, "directory gone"); }
};

TEST(Traps, TheArmedHandlerOutlivesItsActivity) {
  // After a graph, such a failure shows the graphics notice, and the main menu follows.
  for (bool pressKeyAtNotice : {false, true}) {
    ScriptedApp run;
    BrokenDirectory broken;
    App app(Devices{run.screen, run.keys, run.files, broken, run.printer, run.graphics});
    app.config.line[1] = "COLOR";
    app.ErrorTrap = TrapHandler::GraphicsTrap;
    run.keys.TypeLine("7");
    run.keys.TypeLine("+");
    if (pressKeyAtNotice) run.keys.Press(Key::Char(' '));
    EXPECT_THROW(RunMainMenu(app), ProgramEnd);  // where the script runs out
    EXPECT_EQ(broken.visits, 1);
    if (pressKeyAtNotice) {
      EXPECT_EQ(run.Row(12), "Enter function number:");
    } else {
      EXPECT_EQ(run.Row(8), "An error has occurred!  It seems that your display adapter does not support");
    }
    EXPECT_EQ(app.ErrorTrap, TrapHandler::GraphicsTrap);
  }
}

// Any failure of an armed step runs the armed handler, not only a device's; only the end of
// the program passes through.
TEST(Traps, AnyFailureOfAnArmedStepRunsTheHandler) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.data.ActiveDataSet = "1";
  run.keys.Press(Key::Char(' '));
  int attempts = 0;
  RunArmed(run.app, TrapHandler::DataFilesTrap, [&] {
    if (++attempts == 1) throw std::out_of_range("no such entry");
  });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);  // a half-read data set never counts as loaded
  EXPECT_THROW(RunArmed(run.app, TrapHandler::DiskTrap, [] { throw ProgramEnd(); }), ProgramEnd);
}

// The directory cannot be restored, for a reason that is no device's.
struct VanishedDirectory : ScriptedShell {
  void ChangeDirectory(const std::string&) override { throw std::runtime_error("directory vanished"); }
};

TEST(Traps, AStrayFailureThatIsNoDevicesKeepsTheProgramAndItsData) {
  for (bool pressKeyAtNotice : {false, true}) {
    ScriptedApp run;
    VanishedDirectory vanished;
    App app(Devices{run.screen, run.keys, run.files, vanished, run.printer, run.graphics});
    app.config.line[1] = "COLOR";
    app.data.ActiveDataSet = "2";
    app.data.StockTable[1] = "ACME";
    app.ErrorTrap = TrapHandler::DiskTrap;
    run.keys.TypeLine("7");
    run.keys.TypeLine("+");
    if (pressKeyAtNotice) run.keys.Press(Key::Char(' '));
    EXPECT_THROW(RunMainMenu(app), ProgramEnd);  // where the script runs out
    if (pressKeyAtNotice) {
      EXPECT_EQ(run.Row(12), "Enter function number:");
    } else {
      EXPECT_EQ(run.Row(8), "An error has occurred:");
      EXPECT_EQ(run.Row(10), "directory vanished");
    }
    EXPECT_EQ(app.data.ActiveDataSet, "2");
    EXPECT_EQ(app.data.StockTable[1], "ACME");
  }
}

TEST(Traps, StrayFailuresUnderOtherHandlersAreReportedNotRetried) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.ErrorTrap = TrapHandler::DiskTrap;  // armed by an earlier save
  run.keys.Press(Key::Char(' '));
  ReportStrayFailure(run.app, "directory gone");
  EXPECT_EQ(run.Row(8), "An error has occurred:");
  EXPECT_EQ(run.Row(10), "directory gone");
  EXPECT_EQ(run.app.ErrorTrap, TrapHandler::DiskTrap);
}

TEST(Traps, StrayFailureUnderTheGraphicsHandlerShowsItsNotice) {
  ScriptedApp run;
  run.app.ErrorTrap = TrapHandler::GraphicsTrap;
  run.keys.Press(Key::Char(' '));
  ReportStrayFailure(run.app, "anything");
  EXPECT_EQ(run.Row(8), "An error has occurred!  It seems that your display adapter does not support");
}

}  // namespace
}  // namespace vhq
