#include "platform/screen_model.hpp"

#include <gtest/gtest.h>

namespace vhq {
namespace {

std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ScreenModel, FullRowLineTakesOneRow) {
  ScreenModel screen;
  screen.Locate(3, 1);
  screen.WriteLine(std::string(80, 'a'));
  screen.WriteLine("next");
  EXPECT_EQ(Trimmed(screen, 4), "next");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorCol(), 1);

  // Without a line end the cursor is due at column 1 of the next row.
  screen.Locate(10, 75);
  screen.Write("123456");
  EXPECT_EQ(screen.CursorRow(), 11);
  EXPECT_EQ(screen.CursorCol(), 1);
  screen.Write("x");
  EXPECT_EQ(screen.At(11, 1).ch, 'x');
}

TEST(ScreenModel, TabWritesBlanksOrGoesToTheNextRow) {
  ScreenModel screen;
  screen.SetColor(14, 1);
  screen.Locate(2, 1);
  screen.Write("ab");
  screen.TabTo(12);
  screen.Write("c");
  EXPECT_EQ(Trimmed(screen, 2), "ab         c");
  EXPECT_EQ(screen.At(2, 5).bg, 1);  // the blanks are written in the current colours

  screen.Write("a long name");  // cursor now past column 12
  screen.TabTo(12);
  screen.Write("d");
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.At(3, 12).ch, 'd');

  screen.Locate(5, 12);
  screen.TabTo(12);  // already there: nothing moves
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorCol(), 12);
}

TEST(ScreenModel, WritingPastRow25ScrollsUpOneRow) {
  ScreenModel screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.Locate(2, 1);
  screen.Write("second");
  screen.Locate(25, 1);
  screen.WriteLine("bottom");
  EXPECT_EQ(Trimmed(screen, 1), "second");
  EXPECT_EQ(Trimmed(screen, 24), "bottom");
  EXPECT_EQ(Trimmed(screen, 25), "");

  // Filling row 25 to column 80 without a line end does not scroll until more is written.
  ScreenModel full;
  full.Locate(1, 1);
  full.Write("top");
  full.Locate(25, 1);
  full.Write(std::string(80, 'z'));
  EXPECT_EQ(Trimmed(full, 1), "top");
  full.Write("!");
  EXPECT_EQ(Trimmed(full, 1), "");
  EXPECT_EQ(Trimmed(full, 25), "!");
}

TEST(ScreenModel, ClearUsesTheCurrentBackgroundAndHomesTheCursor) {
  ScreenModel screen;
  screen.Locate(7, 7);
  screen.Write("x");
  screen.SetColor(15, 4);
  screen.Clear();
  EXPECT_EQ(screen.At(7, 7).ch, ' ');
  EXPECT_EQ(screen.At(25, 80).bg, 4);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST(ScreenModel, BlinkingForegroundsAndDumps) {
  ScreenModel screen;
  screen.SetColor(31, 0);
  screen.Locate(1, 1);
  screen.Write("W");
  EXPECT_EQ(screen.At(1, 1).fg, 31);
  EXPECT_EQ(screen.DumpColors().substr(0, 16), "31/0:1 7/0:79\n7/");
  screen.Locate(2, 1);
  screen.Write("\x1b\xC9");  // ESC and a frame corner show as glyphs
  EXPECT_EQ(screen.Dump().substr(81, 6), "\u2190\u2554");
}

}  // namespace
}  // namespace vhq
