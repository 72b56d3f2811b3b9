/*
 * Tests the start-up path: ParseConfiguration turns a configuration text into numbered lines with
 * accessors, and RunStartup reads VARNHLBK.CFG from a ScriptedApp. From there it either ends with
 * the install message, or draws the title screen and goes on to the main menu or the loading
 * walkthrough. A run ends with ProgramEnd, by the program itself or once the scripted keys run
 * out, so each test inspects the screen, the keys left and the armed trap where the script
 * stopped.
 */
#include "hub/startup.hpp"

#include <gtest/gtest.h>

#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

std::string ConfigFile(const std::string& colorMode, const std::string& loadOnStart, int lines = 14,
                       const std::string& lineEnd = "\r\n") {
  std::string text;
  for (int n = 1; n <= lines; ++n) {
    std::string line = "line " + std::to_string(n);
    if (n == 1) line = colorMode;
    if (n == 5) line = loadOnStart;
    if (n == 6) line = std::string(60, 'd');
    if (n == 7) line = " (Y/[N])? ";
    if (n == 8) line = "growth, value";
    text += line + lineEnd;
  }
  return text;
}

TEST(Configuration, FourteenLinesWithEitherLineEnd) {
  // Both line-end styles must parse to the same values.
  for (const char* lineEnd : {"\r\n", "\n"}) {
    auto config = ParseConfiguration(ConfigFile("NO COLOR", "N", 14, lineEnd));
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->ColorMode(), "NO COLOR");
    EXPECT_TRUE(config->Monochrome());
    EXPECT_EQ(config->LoadOnStart(), "N");
    EXPECT_EQ(config->DataSetDescription(1), std::string(41, 'd'));  // cut to 41 characters
    EXPECT_EQ(config->DataSetDescription(2), " (Y/[N])? ");          // blanks kept
    EXPECT_EQ(config->DataSetDescription(3), "growth, value");       // commas kept
    // line is indexed from 1, so line[14] is the fourteenth line.
    EXPECT_EQ(config->line[14], "line 14");
  }
  // The last line needs no line end; lines after the 14th are ignored.
  std::string unended = ConfigFile("COLOR", "Y");
  unended.resize(unended.size() - 2);
  EXPECT_TRUE(ParseConfiguration(unended).has_value());
  // With 20 lines, line[14] still holds the fourteenth, so the extra lines neither shift nor
  // overwrite it.
  EXPECT_EQ(ParseConfiguration(ConfigFile("COLOR", "Y", 20))->line[14], "line 14");
  // Reserved lines are read and kept, whatever they hold.
  EXPECT_EQ(ParseConfiguration(ConfigFile("COLOR", "Y"))->line[3], "line 3");
}

TEST(Configuration, ShortFilesCountAsMissing) {
  // Thirteen lines are one too few, and an empty text has none.
  EXPECT_FALSE(ParseConfiguration(ConfigFile("COLOR", "N", 13)).has_value());
  EXPECT_FALSE(ParseConfiguration("").has_value());
  // A Ctrl-Z ends the file.
  std::string padded = ConfigFile("COLOR", "N");
  padded.insert(padded.find("line 9"), "\x1A");
  EXPECT_FALSE(ParseConfiguration(padded).has_value());
}

// One key is still left after ProgramEnd, so the program ended on its own after the message rather
// than waiting for the pressed key. The empty row 6 shows that no title screen was drawn first.
void ExpectInstallMessageAndEnd(ScriptedApp& run) {
  EXPECT_THROW(RunStartup(run.app), ProgramEnd);
  EXPECT_EQ(run.Row(10), "You need to install The Varn Holbek Quotary by running the INSTALL program.");
  EXPECT_EQ(run.Row(12), "Read the section entitled, INSTALL, in the documentation for further details.");
  EXPECT_EQ(run.screen.At(10, 1).fg, 15);
  EXPECT_EQ(run.Row(6), "");  // no title screen
  EXPECT_EQ(run.keys.KeysLeft(), 1u);
}

// An absent file, a thirteen-line file and a file that fails to read all lead to the same message.
TEST(Startup, MissingOrShortConfigurationShowsTheInstallMessageAndEnds) {
  ScriptedApp missing;
  missing.keys.Press(Key::Char(' '));
  ExpectInstallMessageAndEnd(missing);

  ScriptedApp shortFile;
  shortFile.files.Put("VARNHLBK.CFG", ConfigFile("COLOR", "N", 13));
  shortFile.keys.Press(Key::Char(' '));
  ExpectInstallMessageAndEnd(shortFile);

  ScriptedApp unreadable;
  unreadable.files.Put("VARNHLBK.CFG", ConfigFile("COLOR", "N"));
  unreadable.files.FailOn("VARNHLBK.CFG");
  unreadable.keys.Press(Key::Char(' '));
  ExpectInstallMessageAndEnd(unreadable);
}

TEST(Startup, TitleScreenInColour) {
  ScriptedApp run;
  run.files.Put("VARNHLBK.CFG", ConfigFile("COLOR", "N"));
  EXPECT_THROW(RunStartup(run.app), ProgramEnd);  // stops at the title screen's key wait
  const ScreenModel& s = run.screen;
  // Rows 4, 12 and 20 are the frame's top, a middle row and its bottom. Columns 10 to 70 (index 9,
  // 61 wide) hold a blank, an edge character, 57 fill characters, an edge and a blank.
  EXPECT_EQ(s.RowText(4).substr(9, 61), " \xC9" + std::string(57, '\xCD') + "\xBB ");
  EXPECT_EQ(s.RowText(12).substr(9, 61), " \xBA" + std::string(57, ' ') + "\xBA ");
  EXPECT_EQ(s.RowText(20).substr(9, 61), " \xC8" + std::string(57, '\xCD') + "\xBC ");
  EXPECT_EQ(s.RowText(6).substr(27, 23), "THE VARN HOLBEK QUOTARY");
  EXPECT_EQ(s.RowText(8).substr(33, 11), "Version 5.0");
  EXPECT_EQ(s.RowText(19).substr(26, 25), "Press any key to continue");
  // The blank margin at columns 10 and 70 takes the frame's background 1, while column 71 keeps
  // background 0.
  EXPECT_EQ(s.At(4, 10), (Cell{' ', 7, 1}));
  EXPECT_EQ(s.At(4, 70), (Cell{' ', 7, 1}));
  EXPECT_EQ(s.At(4, 71), (Cell{' ', 7, 0}));  // outside the frame: the start-up screen
  EXPECT_EQ(s.At(6, 28).fg, 15);
  EXPECT_EQ(s.At(6, 28).bg, 1);
  EXPECT_EQ(s.At(8, 34).fg, 14);
  EXPECT_EQ(s.At(19, 27).fg, 10);
  EXPECT_EQ(s.At(12, 40).bg, 1);
}

TEST(Startup, TitleScreenInMonochromeIsBrightWhiteOnBlack) {
  ScriptedApp run;
  run.files.Put("VARNHLBK.CFG", ConfigFile("NO COLOR", "N"));
  EXPECT_THROW(RunStartup(run.app), ProgramEnd);
  for (int row = 4; row <= 20; ++row) {
    for (int col = 10; col <= 70; ++col) {
      ASSERT_EQ(run.screen.At(row, col).fg, 15) << row << "," << col;
      ASSERT_EQ(run.screen.At(row, col).bg, 0) << row << "," << col;
    }
  }
}

// Only the exact text "N" skips the walkthrough: lower case, "Y", empty and a trailing blank all
// walk through, so the answer is neither trimmed nor case-folded.
TEST(Startup, OnlyACapitalNGoesStraightToTheMainMenu) {
  struct Case {
    const char* loadOnStart;
    bool walkthrough;
  };
  for (Case c : {Case{"N", false}, Case{"n", true}, Case{"Y", true}, Case{"", true}, Case{"N ", true}}) {
    ScriptedApp run;
    run.files.Put("VARNHLBK.CFG", ConfigFile("COLOR", c.loadOnStart));
    run.keys.Press(Key::Char(' '));  // the title screen; the script ends at the next question
    EXPECT_THROW(RunStartup(run.app), ProgramEnd);
    if (c.walkthrough) {
      // The loading menu asks data set 1 inside its frame, over the replayed sub-menu.
      EXPECT_EQ(run.screen.At(12, 11).ch, 0xDB) << c.loadOnStart;
      EXPECT_EQ(run.screen.RowText(13).substr(56, 8), "(Y/[N])?") << c.loadOnStart;
      // The 60-character description shows its first 41 characters only.
      EXPECT_EQ(run.screen.RowText(13).substr(14, 42), std::string(41, 'd') + " ") << c.loadOnStart;
      // The walkthrough leaves DataFilesTrap armed, while the direct path leaves ConfigTrap.
      EXPECT_EQ(run.app.ErrorTrap, TrapHandler::DataFilesTrap) << c.loadOnStart;
    } else {
      EXPECT_EQ(run.Row(12), "Enter function number:") << c.loadOnStart;
      EXPECT_EQ(run.Row(13), "") << c.loadOnStart;
      EXPECT_EQ(run.app.ErrorTrap, TrapHandler::ConfigTrap);  // armed until an activity arms another
    }
    // Either way, no data set is loaded when the script stops.
    EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  }
}

TEST(Startup, ResetsTheStateOfAnEarlierRun) {
  ScriptedApp run;
  run.app.data.ActiveDataSet = "3";
  run.app.data.StockTable[4] = "OLD";
  run.app.MenuAnswer = "9";
  // There is no configuration file, so the run ends at the install message, yet the fields are
  // already cleared; the reset does not wait for the configuration to be read.
  EXPECT_THROW(RunStartup(run.app), ProgramEnd);
  EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
  EXPECT_EQ(run.app.data.StockTable[4], "");
  EXPECT_EQ(run.app.MenuAnswer, "");
}

}  // namespace
}  // namespace vhq
