/*
 * Drives the menu code through ScriptedApp, which pairs a queue of scripted keys with a screen
 * model, and checks the rows, cell colours and golden screens left behind. Each test builds a
 * fresh ScriptedApp, sets the colour mode and the active data set, queues answers and calls one
 * entry point such as MainMenu, RunDosShell or LoadAnotherNotice. A ProgramEnd thrown from that
 * call marks either a chosen quit or a key wait that found the queue empty, and KeysLeft tells how
 * much input stayed unread. Row gives a row without trailing blanks, RowText all 80 characters
 * from index zero, and At a cell by one-based row and column.
 */
#include "hub/menus.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "dataset/loading.hpp"
#include "fixtures/data_set_fixture.hpp"
#include "golden.hpp"
#include "hub/dos_shell.hpp"
#include "hub/startup.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// One empty line is queued, so MainMenu draws, reads the empty answer and returns, leaving the
// first drawing; At(4, 7) and RowText(4).substr(6, 3) look at the same cell.
TEST(MainMenu, ColourScreenWithTheNotLoadedNotice) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.keys.TypeLine("");
  MainMenu(run.app);
  EXPECT_EQ(run.Row(1), "CURRENTLY USING DATA SET: Please select option 2 and choose a set of data files");
  EXPECT_EQ(run.screen.At(1, 1).fg, 11);
  EXPECT_EQ(run.screen.At(1, 27).fg, 14);  // yellow while nothing is loaded
  EXPECT_EQ(run.screen.RowText(2), std::string(80, '\xB1'));
  EXPECT_EQ(run.screen.RowText(4).substr(6, 3), "1. ");
  EXPECT_EQ(run.screen.RowText(4)[34], '4');
  EXPECT_EQ(run.screen.RowText(8)[62], '9');
  // Cell compares character, foreground and background in that order.
  EXPECT_EQ(run.screen.At(4, 7), (Cell{'1', 15, 1}));
  EXPECT_EQ(run.Row(12), "Enter function number:");
  EXPECT_EQ(run.screen.At(12, 1).fg, 12);
  ExpectGoldenScreen(run.screen, "main_menu_color");
}

// The mode string is matched exactly: only "COLOR" and "NO COLOR" show the data set name, while
// "color" and the empty string end the status line at the colon.
TEST(MainMenu, StatusLineFollowsTheColourSetting) {
  struct Case {
    const char* mode;
    const char* active;
    int fg;  // -1: the place stays empty
  };
  // Unlike the not-loaded notice in colour, a loaded set's name keeps foreground 15 in both modes,
  // and in monochrome the notice does too.
  for (const Case& c : {Case{"COLOR", "3", 15}, Case{"NO COLOR", "3", 15}, Case{"NO COLOR", "Please select", 15},
                        Case{"color", "3", -1}, Case{"", "Please select", -1}}) {
    ScriptedApp run;
    run.UseColorMode(c.mode);
    run.app.data.ActiveDataSet = c.active;
    run.keys.TypeLine("");
    MainMenu(run.app);
    if (c.fg < 0) {
      EXPECT_EQ(run.Row(1), "CURRENTLY USING DATA SET:") << c.mode;
    } else {
      EXPECT_EQ(run.Row(1), std::string("CURRENTLY USING DATA SET: ") + c.active) << c.mode;
      EXPECT_EQ(run.screen.At(1, 27).fg, c.fg) << c.mode;
    }
  }
}

TEST(MainMenu, MonochromeScreen) {
  ScriptedApp run;
  run.UseColorMode("NO COLOR");
  run.app.data.ActiveDataSet = "3";
  run.keys.TypeLine("");
  MainMenu(run.app);
  ExpectGoldenScreen(run.screen, "main_menu_mono");
}

TEST(MainMenu, AnswersThatNameNoFunctionDrawTheMenuAgain) {
  // None of these is a bare digit from 1 to 9: "0" and "10" fall outside, "1x" carries a letter
  // and " " is a blank, not an empty answer.
  for (const char* answer : {"", "0", "A", "10", "1x", " "}) {
    ScriptedApp run;
    run.UseColorMode("COLOR");
    run.keys.TypeLine(answer);
    MainMenu(run.app);  // returns: the loop draws it afresh
    EXPECT_EQ(run.screen.RowText(12).substr(0, 23), "Enter function number: ") << answer;
    EXPECT_EQ(run.screen.At(14, 2).ch, ' ') << answer;  // no sub-menu box
    EXPECT_EQ(run.keys.KeysLeft(), 0u);
  }
}

TEST(MainMenu, TheLoopKeepsNothingFromVisitToVisit) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  // RunMainMenu keeps calling the menu; only the empty queue, through ProgramEnd at a key wait,
  // ends it, and by then all 2000 alternating lines must have been read.
  for (int i = 0; i < 2000; ++i) run.keys.TypeLine(i % 2 ? "4" : "x");
  EXPECT_THROW(RunMainMenu(run.app), ProgramEnd);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
}

class SubMenuScreens : public ::testing::TestWithParam<int> {};

TEST_P(SubMenuScreens, ColourAndMonochrome) {
  const int n = GetParam();
  for (const char* mode : {"COLOR", "NO COLOR"}) {
    ScriptedApp run;
    run.UseColorMode(mode);
    run.app.data.ActiveDataSet = "1";
    // The function number opens its sub-menu and the empty line leaves it, so the screen compared
    // is the sub-menu as drawn.
    run.keys.TypeLine(std::to_string(n));
    run.keys.TypeLine("");
    MainMenu(run.app);
    // The golden name follows config.Monochrome(), so "NO COLOR" is compared with the _mono file.
    ExpectGoldenScreen(run.screen, "submenu_" + std::to_string(n) + (run.app.config.Monochrome() ? "_mono" : "_color"));
  }
}

// Range(1, 10) stops before its end, giving function numbers 1 to 9.
INSTANTIATE_TEST_SUITE_P(AllNine, SubMenuScreens, ::testing::Range(1, 10));

TEST(SubMenu, PromptPlacesAndHighlight) {
  struct Case {
    int n, row, col;
  };
  // Each case is a function number with the one-based row and column of its prompt; column 26 in
  // sub-menu 4 is checked from index 25.
  for (Case c : {Case{1, 20, 1}, Case{4, 20, 26}, Case{6, 20, 24}, Case{7, 23, 1}, Case{8, 23, 21}, Case{9, 20, 45}}) {
    ScriptedApp run;
    run.UseColorMode("COLOR");
    run.keys.TypeLine(std::to_string(c.n));
    run.keys.TypeLine("");
    MainMenu(run.app);
    EXPECT_EQ(run.screen.RowText(c.row).substr(static_cast<size_t>(c.col - 1), 14), "Enter Choice: ") << c.n;
  }
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.keys.TypeLine("7");
  run.keys.TypeLine("");
  MainMenu(run.app);
  EXPECT_EQ(run.screen.RowText(4).substr(61, 14), " 7. Utilities ");
  // The chosen function's label stays highlighted on its main menu row, on background 3.
  EXPECT_EQ(run.screen.At(4, 62), (Cell{' ', 15, 3}));
}

// Sub-menu 3 is opened with no data set loaded; the answer "7" draws the notice and the single 'k'
// ends its key wait.
TEST(SubMenu, GuardRefusesEveryNonEmptyAnswerWithoutData) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.keys.TypeLine("3");
  run.keys.TypeLine("7");
  run.keys.Press(Key::Char('k'));
  MainMenu(run.app);
  EXPECT_EQ(run.screen.RowText(14).substr(20, 39), "You must first load a set of data files");
  EXPECT_EQ(run.screen.RowText(18).substr(27, 25), "Press any key to continue");
  EXPECT_EQ(run.screen.At(14, 21), (Cell{'Y', 15, 1}));
  EXPECT_EQ(run.screen.RowText(12), std::string(80, '\xB0'));
  EXPECT_EQ(run.screen.RowText(21), std::string(80, ' '));
  EXPECT_EQ(run.screen.At(22, 1).bg, 0);
  EXPECT_EQ(run.screen.RowText(8).substr(5, 26), " 3. Perform Weekly Update ");  // the bar stays
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  ExpectGoldenScreen(run.screen, "guard_notice_color");

  // With data loaded the same answer goes straight back.
  ScriptedApp loaded;
  loaded.app.data.ActiveDataSet = "1";
  loaded.keys.TypeLine("3");
  loaded.keys.TypeLine("7");
  // No key is queued for a notice here, so reaching one would throw ProgramEnd out of the test.
  MainMenu(loaded.app);
  EXPECT_EQ(loaded.screen.RowText(14).find("You must"), std::string::npos);

  // An empty answer never shows the notice.
  ScriptedApp empty;
  empty.keys.TypeLine("3");
  empty.keys.TypeLine("");
  MainMenu(empty.app);
  EXPECT_EQ(empty.screen.RowText(14).find("You must"), std::string::npos);
}

// The monochrome notice uses background 0 where the colour one uses 1.
TEST(SubMenu, GuardNoticeInMonochrome) {
  ScriptedApp run;
  run.UseColorMode("NO COLOR");
  run.keys.TypeLine("1");
  run.keys.TypeLine("1");
  run.keys.Press(Key::Char('k'));
  MainMenu(run.app);
  EXPECT_EQ(run.screen.At(14, 21), (Cell{'Y', 15, 0}));
  EXPECT_EQ(run.screen.At(12, 1), (Cell{0xB0, 15, 0}));
}

// Choice 2 of sub-menu 9 ends the program before the third line is read: "left over" is nine
// characters and its Enter makes the ten keys still counted.
TEST(SubMenu, QuitWithoutSavingEndsAtOnce) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.data.ActiveDataSet = "2";
  run.keys.TypeLine("9");
  run.keys.TypeLine("2");
  run.keys.TypeLine("left over");
  EXPECT_THROW(MainMenu(run.app), ProgramEnd);
  EXPECT_EQ(run.keys.KeysLeft(), 10u);
  // On the way out all 25 rows are blanked and the colours set back to 7 on 0.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.Row(row), "");
  EXPECT_EQ(run.screen.Foreground(), 7);
  EXPECT_EQ(run.screen.Background(), 0);
}

// Each pair opens a screen headed "Stocks on File" and stops at its question, where the empty
// queue throws ProgramEnd.
TEST(SubMenu, StockMaintenanceChoicesOpenTheirScreens) {
  struct Case {
    const char* function;
    const char* choice;
    int row;
    const char* question;
  };
  const Case cases[] = {
      {"1", "2", 19, "Use a position currently occupied (Y/[N])?"},
      {"3", "2", 19, "Enter the number of the stock to adjust:"},
      {"7", "2", 19, "Enter the number of the stock to be deleted:"},
      {"7", "3", 19, "Rename the stock at which number:"},
  };
  for (const Case& c : cases) {
    ScriptedApp run;
    testing::FillSlotsWithGaps(run.app.data);
    run.TypeLines({c.function, c.choice});
    EXPECT_THROW(MainMenu(run.app), ProgramEnd);
    EXPECT_EQ(run.Row(1), "Stocks on File") << c.function << c.choice;
    EXPECT_EQ(run.Row(c.row), c.question) << c.function << c.choice;
  }
}

// "+" in sub-menu 7 opens the shell without data loaded; the scripted shell moves to /tmp during
// the visit, and the recorded directory must be put back.
TEST(SubMenu, ShellVisitNeedsNoDataAndRestoresTheDirectory) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.shell.directory = "/home/user/stocks";
  run.shell.directoryAfterVisit = "/tmp";
  run.keys.TypeLine("7");
  run.keys.TypeLine("+");
  MainMenu(run.app);
  EXPECT_EQ(run.shell.visits, 1);
  EXPECT_EQ(run.shell.directory, "/home/user/stocks");
  EXPECT_EQ(run.Row(1), "The");
  EXPECT_EQ(run.Row(2), "Varn");
  EXPECT_EQ(run.Row(3), "Holbek");
  EXPECT_EQ(run.Row(4), "Quotary");
  EXPECT_EQ(run.Row(7), "Type EXIT and press [ENTER] to restart the program.");
  EXPECT_EQ(run.screen.At(2, 1).fg, 28);
  EXPECT_EQ(run.screen.At(3, 1).fg, 10);
  EXPECT_EQ(run.screen.At(7, 1).fg, 3);
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
}

TEST(SubMenu, ShellBannerInMonochromeDoesNotBlink) {
  ScriptedApp run;
  run.UseColorMode("NO COLOR");
  RunDosShell(run.app);
  for (int row : {1, 2, 3, 4, 7}) EXPECT_EQ(run.screen.At(row, 1), (Cell{run.screen.At(row, 1).ch, 15, 0})) << row;
}

// The report fills rows 8 and 10 and the 'k' ends the pause after it; the directory stays where
// the scripted shell began.
TEST(SubMenu, AShellThatCannotStartIsReported) {
  ScriptedApp run;
  run.shell.failToStart = true;
  run.keys.Press(Key::Char('k'));
  RunDosShell(run.app);
  EXPECT_EQ(run.Row(8), "The command interpreter could not be started:");
  EXPECT_EQ(run.Row(10), "no shell could be started");
  EXPECT_EQ(run.shell.directory, "/data");
}

// Keeps a copy of the screen at every pause, as a user would see it.
class ScreenAtPauses : public Keyboard {
 public:
  ScreenAtPauses(ScriptedKeyboard& keys, const ScreenModel& screen) : keys_(keys), screen_(screen) {}
  Key ReadKey() override { return keys_.ReadKey(); }
  bool KeyWaiting() override { return keys_.KeyWaiting(); }
  // The copy is taken before the wait, so it holds what was on screen during the pause; endedAt
  // records the scripted clock after it.
  void Pause(double seconds) override {
    seen.push_back(screen_);
    keys_.Pause(seconds);
    endedAt.push_back(keys_.Now());
  }
  std::vector<ScreenModel> seen;
  std::vector<double> endedAt;

 private:
  // Both are references, so the object must not outlive the keyboard and screen it was built with.
  ScriptedKeyboard& keys_;
  const ScreenModel& screen_;
};

TEST(Walkthrough, ReplaysTheWayToTheLoadingMenu) {
  ScriptedApp run;
  ScreenAtPauses pauses(run.keys, run.screen);
  App app(Devices{run.screen, pauses, run.files, run.shell, run.printer, run.graphics});
  app.config.line[1] = "COLOR";
  app.config.line[6] = "My stocks";
  for (int n = 2; n <= 7; ++n) app.config.line[5 + n] = std::string(UnusedDataSetDescription);
  testing::PutFixtureDataSet(run.files, "full", 1);
  run.keys.PressAfter(10, Key::Char('Y'));  // typed after the walkthrough
  run.keys.Press(Key::Of(Key::Kind::Enter));
  StartupWalkthrough(app);
  // One snapshot per step: the menu, the typed function number, the sub-menu and the typed choice.
  ASSERT_EQ(pauses.seen.size(), 4u);
  EXPECT_EQ(pauses.seen[0].RowText(12).substr(0, 22), "Enter function number:");
  EXPECT_EQ(pauses.seen[0].At(12, 23).fg, 0);  // drawn without the trailing blank
  // The prompt is 22 characters and column 23 its blank, so the shown answer lands in column 24.
  EXPECT_EQ(pauses.seen[1].At(12, 24), (Cell{'2', 15, 0}));
  EXPECT_EQ(pauses.seen[2].RowText(20).substr(0, 13), "Enter Choice:");
  EXPECT_EQ(pauses.seen[2].RowText(6).substr(5, 22), " 2. Load or Edit Data ");
  EXPECT_EQ(pauses.seen[2].At(6, 6).bg, 3);
  EXPECT_EQ(pauses.seen[2].RowText(12).substr(3, 22), "[ EDIT EXISTING DATA ]");
  EXPECT_EQ(pauses.seen[3].At(20, 15), (Cell{'2', 15, 0}));
  EXPECT_EQ(pauses.endedAt, (std::vector<double>{1, 2, 3, 4}));  // four one-second pauses
  EXPECT_EQ(app.ErrorTrap, TrapHandler::DataFilesTrap);
  EXPECT_EQ(app.data.ActiveDataSet, "1");  // the answer typed ahead went to the loading menu
}

// The key arrives a quarter second into the first pause and ends it; the second pause returns at
// once because the key is still waiting unread.
TEST(Walkthrough, AKeyEndsEachPauseEarlyAndStaysWaiting) {
  ScriptedApp run;
  run.keys.PressAfter(0.25, Key::Char('y'));
  DrawMainMenu(run.app);
  PauseSeconds(run.app, 1);
  EXPECT_EQ(run.keys.Now(), 0.25);
  PauseSeconds(run.app, 1);
  EXPECT_EQ(run.keys.Now(), 0.25);
  EXPECT_EQ(run.keys.KeysLeft(), 1u);
}

TEST(LoadAnother, NoticeThenLoading) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.app.data.ActiveDataSet = "4";
  EXPECT_THROW(LoadAnotherNotice(run.app), ProgramEnd);  // stop at the notice's key wait
  EXPECT_EQ(run.Row(5), "Your default directory must contain your data files.");
  EXPECT_EQ(run.Row(7), "Press any key when you are ready to go to the data set loading menu.");
  EXPECT_EQ(run.Row(9), "The last data set used and/or saved was: 4");
  EXPECT_EQ(run.screen.At(5, 1).fg, 14);
  // "The last data set used and/or saved was: " is 41 characters, so the set number sits in column
  // 42.
  EXPECT_EQ(run.screen.At(9, 42), (Cell{'4', 15, 0}));

  ScriptedApp load;
  load.app.config.line[6] = "My stocks";
  for (int n = 2; n <= 7; ++n) load.app.config.line[5 + n] = std::string(UnusedDataSetDescription);
  testing::PutFixtureDataSet(load.files, "full", 1);
  load.app.data.ActiveDataSet = "4";
  // The space passes the notice and the "y" line is answered at the loading menu, which loads set
  // 1.
  load.keys.Press(Key::Char(' '));
  load.keys.TypeLine("y");
  LoadAnotherNotice(load.app);
  EXPECT_EQ(load.app.data.ActiveDataSet, "1");
  EXPECT_EQ(load.app.ErrorTrap, TrapHandler::DataFilesTrap);
  EXPECT_EQ(load.Row(1), "");  // cleared for the main menu
}

}  // namespace
}  // namespace vhq

namespace vhq {
namespace {

TEST(SaveChoices, WhatFollowsTheSave) {
  // Quit 1 and Save 1 end the program after writing; Save 2 returns; Save 3 goes on to loading.
  struct Case {
    const char* menu;
    const char* choice;
    bool ends;
  };
  for (Case c : {Case{"9", "1", true}, Case{"8", "1", true}, Case{"8", "2", false}, Case{"8", "3", false}}) {
    ScriptedApp run;
    run.app.data.ActiveDataSet = "2";
    run.app.data.StockTable[1] = "ACME";
    run.keys.TypeLine(c.menu);
    run.keys.TypeLine(c.choice);
    run.keys.TypeLine("2");  // the data set in use: no confirmation
    if (c.ends) {
      EXPECT_THROW(MainMenu(run.app), ProgramEnd) << c.menu << c.choice;
      EXPECT_EQ(run.keys.KeysLeft(), 0u);
    } else if (std::string(c.choice) == "3") {
      EXPECT_THROW(MainMenu(run.app), ProgramEnd);  // waiting at the load-another notice
      EXPECT_EQ(run.Row(5), "Your default directory must contain your data files.");
    } else {
      MainMenu(run.app);
    }
    // Every case, ending or not, has written the stock table first: the saved file starts with the
    // first table entry and CR LF.
    EXPECT_EQ(run.files.ReadFile("DATA2B.VHQ").substr(0, 6), "ACME\r\n") << c.menu << c.choice;
  }
}

}  // namespace
}  // namespace vhq
