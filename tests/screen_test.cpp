/*
 * Exercises the typed-answer prompts, the yes/no question, colour picking under the colour mode,
 * shaded boxes, item frames, key waits and the shell notice against a ScriptedApp. Each test
 * queues its keystrokes on run.keys before calling the function under test, which reads them as it
 * goes; a script that runs dry ends the program with ProgramEnd. Results are read back from the
 * screen model: Row gives a row's text without trailing blanks, and At gives one cell with its
 * character and colours.
 */
#include <gtest/gtest.h>

#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

TEST(TypedAnswer, TrimsBlanksAndTabsAndEchoes) {
  ScriptedApp run;
  run.screen.Locate(5, 1);
  // The answer loses its blanks and tab, but the echo keeps them: the prompt ends with its blank
  // in column 14, the typed blank, tab and blank take columns 15 to 17 (the tab as one cell), and
  // '2' lands in column 18.
  run.keys.TypeLine(" \t 2  ");
  EXPECT_EQ(AskText(run.app, "Enter Choice: "), "2");
  EXPECT_EQ(run.Row(5), "Enter Choice:    2");
  // Enter moves the cursor to column 1 of the next row.
  EXPECT_EQ(run.screen.CursorRow(), 6);
  EXPECT_EQ(run.screen.CursorCol(), 1);
}

TEST(TypedAnswer, CommaGivesRedoFromStartAndThePromptAgain) {
  ScriptedApp run;
  run.screen.Locate(20, 1);
  // A comma rejects a text answer. The rejected echo stays on row 20, the notice goes on row 21,
  // and the second scripted line is read at the repeated prompt on row 22.
  run.keys.TypeLine("2,3");
  run.keys.TypeLine("3");
  EXPECT_EQ(AskText(run.app, "Enter Choice: "), "3");
  EXPECT_EQ(run.Row(20), "Enter Choice: 2,3");
  EXPECT_EQ(run.Row(21), "Redo from start");
  EXPECT_EQ(run.Row(22), "Enter Choice: 3");
}

TEST(TypedAnswer, NumbersRefuseTextAndReadEmptyAsZero) {
  ScriptedApp run;
  run.screen.Locate(1, 1);
  // Each rejected line costs two rows: "? 12x" on 1, the notice on 2, "? 1,5" on 3, the notice on
  // 4, and the accepted answer on 5.
  run.keys.TypeLine("12x");
  run.keys.TypeLine("1,5");
  run.keys.TypeLine(" 12.125 ");
  EXPECT_EQ(AskNumber(run.app, "? "), 12.125f);
  EXPECT_EQ(run.Row(2), "Redo from start");
  EXPECT_EQ(run.Row(4), "Redo from start");
  EXPECT_EQ(run.Row(5), "?  12.125");

  // An answer of blanks only reads as zero. Without a prompt argument nothing is printed before
  // the echo.
  run.keys.TypeLine("   ");
  EXPECT_EQ(AskNumber(run.app), 0.0f);
  run.keys.TypeLine("0.1");
  EXPECT_EQ(AskNumber(run.app), 0.1f);
}

TEST(TypedAnswer, BackspaceAndEscapeCorrectTheEcho) {
  ScriptedApp run;
  // The echo starts at column 10, so Row(3) shows nine blanks before it. Backspace removes 'c',
  // the arrow is dropped and 'x' takes its place.
  run.screen.Locate(3, 10);
  run.keys.Type("abc");
  run.keys.Press(Key::Of(Key::Kind::Backspace));
  run.keys.Press(Key::Of(Key::Kind::Arrow, 1));  // ignored while typing
  run.keys.Type("x");
  run.keys.TypeLine("");
  EXPECT_EQ(AskText(run.app), "abx");
  EXPECT_EQ(run.Row(3), "         abx");

  run.screen.Locate(4, 1);
  run.keys.Type("wrong");
  // Escape clears both the typed text and its echo, so only "ok" is left from column 1.
  run.keys.Press(Key::Of(Key::Kind::Escape));
  run.keys.TypeLine("ok");
  EXPECT_EQ(AskText(run.app), "ok");
  EXPECT_EQ(run.Row(4), "ok");
}

TEST(TypedAnswer, EchoInTheCurrentColoursAndAtTheBottomRowScrolls) {
  ScriptedApp run;
  // Foreground 15 on background 4; the echoed '7' follows the six-character prompt, so it sits in
  // column 7.
  run.app.screen().SetColor(15, 4);
  run.screen.Locate(25, 1);
  run.keys.TypeLine("7");
  EXPECT_EQ(AskText(run.app, "Week: "), "7");
  // The line end after the last row scrolls the screen up.
  EXPECT_EQ(run.Row(24), "Week: 7");
  EXPECT_EQ(run.screen.At(24, 7).fg, 15);
  EXPECT_EQ(run.screen.At(24, 7).bg, 4);
}

TEST(TypedAnswer, ALongLineStopsAtTheEndOfTheScreen) {
  ScriptedApp run;
  run.screen.Locate(25, 70);
  run.keys.TypeLine(std::string(30, 'z'));
  EXPECT_EQ(AskText(run.app), std::string(10, 'z'));  // room for ten, the last cell stays free
}

TEST(TypedAnswer, ScriptRunningOutEndsTheProgram) {
  ScriptedApp run;
  run.keys.Type("half a line");
  // Without an Enter the answer never completes, and the read fails once the script is out of
  // keys.
  EXPECT_THROW(AskText(run.app), ProgramEnd);
}

TEST(YesNo, DefaultsAndLetters) {
  struct Case {
    const char* typed;
    bool defaultYes;
    bool expected;
  };
  // An empty answer gives the default. With default no, only y or Y gives yes ("x" does not). With
  // default yes, n or N gives no, and "yes" stays yes.
  const Case cases[] = {{"", false, false}, {"y", false, true}, {"Y", false, true}, {"x", false, false},
                        {"", true, true},   {"n", true, false}, {"N", true, false}, {"yes", true, true}};
  for (const Case& c : cases) {
    ScriptedApp run;
    run.keys.TypeLine(c.typed);
    EXPECT_EQ(AskYesNo(run.app, "(Y/[N])? ", c.defaultYes), c.expected) << c.typed;
  }
}

TEST(Colors, MonochromeShowsEverythingBrightWhiteOnBlack) {
  ScriptedApp run;
  // UseColorMode sets the second configuration line. Any value other than "NO COLOR" passes pens
  // through unchanged, even {31, 0}.
  run.UseColorMode("COLOR");
  EXPECT_EQ(PickColor(run.app, {14, 1}), (Pen{14, 1}));
  run.UseColorMode("anything else");
  EXPECT_EQ(PickColor(run.app, {31, 0}), (Pen{31, 0}));
  // Under "NO COLOR" every pen not made with Steady becomes 15 on 0, and so does the busy notice
  // below.
  run.UseColorMode("NO COLOR");
  EXPECT_EQ(PickColor(run.app, {14, 1}), (Pen{15, 0}));
  EXPECT_EQ(PickColor(run.app, {31, 0}), (Pen{15, 0}));
  // A steady pen keeps its pair in both modes.
  EXPECT_EQ(PickColor(run.app, Steady(7, 0)), (Pen{7, 0}));
  BusyNotice(run.app, 23, 61, "Working... ");
  EXPECT_EQ(run.screen.At(23, 61).fg, 15);
}

TEST(ShadeBox, FullWidthBoxFillsConsecutiveRowsAndPaintsItsInside) {
  ScriptedApp run;
  run.app.screen().SetColor(7, 1);
  // Row 2, column 1, 80 wide, 4 high: rows 2 and 5 are all shade, while rows 3 and 4 have two
  // shade cells at each end and 76 blanks in the current background 1.
  ShadeBox(run.app, 2, 1, 80, 4, Shade::Medium);
  // The next line lands on row 6, so the box leaves the cursor just under its last row.
  run.screen.WriteLine("under");
  EXPECT_EQ(run.screen.RowText(2), std::string(80, '\xB1'));
  EXPECT_EQ(run.screen.RowText(3), "\xB1\xB1" + std::string(76, ' ') + "\xB1\xB1");
  EXPECT_EQ(run.screen.RowText(5), std::string(80, '\xB1'));
  EXPECT_EQ(run.Row(6), "under");
  EXPECT_EQ(run.screen.At(3, 40).bg, 1);
}

TEST(Draw, AFrameOfItemsKeepsItsPlacesAndEachPenItsMonochromeRule) {
  static constexpr Item Frame[] = {
      Blank{.row = 1, .col = 1, .width = 5},
      Box{.row = 2, .col = 1, .width = 20, .height = 3, .pen = {15, 3}, .shade = Shade::Light, .title = "[ T ]"},
      Text{3, 5, Steady(12, 1), "steady"},
      Text{4, 5, {12, 1}, "mono"},
  };
  for (const char* mode : {"COLOR", "NO COLOR"}) {
    SCOPED_TRACE(mode);
    ScriptedApp run;
    run.UseColorMode(mode);
    run.app.screen().SetColor(7, 4);
    // Row 1 is filled first so the test can see that Blank clears only its five cells (column 6
    // keeps 'x') and paints them 0 on 0, not in the current 7 on 4.
    run.screen.WriteLine("xxxxxxx");
    Draw(run.app, Frame);
    const bool mono = std::string(mode) == "NO COLOR";
    EXPECT_EQ(run.screen.At(1, 5), (Cell{' ', 0, 0}));
    EXPECT_EQ(run.screen.At(1, 6).ch, 'x');
    // Three shade cells come first, then the title in columns 4 to 8, then shade again.
    EXPECT_EQ(run.screen.RowText(2).substr(0, 9), "\xB0\xB0\xB0[ T ]\xB0");
    EXPECT_EQ(run.screen.At(2, 1).bg, mono ? 0 : 3);
    EXPECT_EQ(run.screen.At(3, 5), (Cell{'s', 12, 1}));
    EXPECT_EQ(run.screen.At(4, 5).fg, mono ? 15 : 12);
    EXPECT_EQ(run.screen.At(4, 5).bg, mono ? 0 : 1);
  }
}

TEST(Keys, AnyKeyCountsAndPausesLeaveTheKeyWaiting) {
  ScriptedApp run;
  // A function key counts as "any key" and is consumed.
  run.keys.Press(Key::Of(Key::Kind::Function, 1));
  WaitForAnyKey(run.app);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);

  // A pause with no key runs its full length on the virtual clock.
  PauseSeconds(run.app, 1);
  EXPECT_EQ(run.keys.Now(), 1.0);
  // A key arriving half-way ends the pause and is still there for the next read.
  run.keys.PressAfter(0.5, Key::Char('2'));
  PauseSeconds(run.app, 1);
  EXPECT_EQ(run.keys.Now(), 1.5);
  EXPECT_TRUE(run.keys.KeyWaiting());
  EXPECT_EQ(run.app.dev.keyboard.ReadKey(), Key::Char('2'));
}

TEST(Notice, ShellNoticeLayout) {
  ScriptedApp run;
  run.UseColorMode("COLOR");
  run.keys.Press(Key::Char(' '));
  // The notice starts at row 8, and the empty string leaves row 9 blank. The continue prompt
  // starts at column 27 of row 23 (offset 26), and the scripted Space ends the wait.
  ShowNotice(run.app, {"first", "", "third"});
  EXPECT_EQ(run.Row(8), "first");
  EXPECT_EQ(run.Row(9), "");
  EXPECT_EQ(run.Row(10), "third");
  EXPECT_EQ(run.screen.At(8, 1).fg, 14);
  EXPECT_EQ(run.screen.RowText(23).substr(26, 25), "Press any key to continue");
  EXPECT_EQ(run.screen.At(23, 27).fg, 13);
}

}  // namespace
}  // namespace vhq
