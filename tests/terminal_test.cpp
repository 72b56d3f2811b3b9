// The terminal's decisions that need no terminal: colours, glyphs, keys, the enlarge request and
// the text left on the normal screen.
#define NCURSES_NOMACROS
#include "platform/terminal.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vhq {
namespace {

TEST(TerminalColors, PcPaletteMapsToCursesOrder) {
  const int expected[16] = {COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
                            COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
                            COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
                            COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColor(pc), expected[pc]) << "PC colour " << pc;
}

TEST(TerminalColors, StylesPerTerminalKind) {
  struct Case {
    int fg, bg, colors;
    int wantFg, wantBg;
    bool bold, blink, reverse, hidden;
  };
  const Case cases[] = {
      // 16 colours and more: bright colours directly.
      {15, 1, 256, COLOR_WHITE + 8, COLOR_BLUE, false, false, false, false},
      {14, 1, 16, COLOR_YELLOW + 8, COLOR_BLUE, false, false, false, false},
      {28, 0, 256, COLOR_RED + 8, COLOR_BLACK, false, true, false, false},
      {4, 6, 256, COLOR_RED, COLOR_YELLOW, false, false, false, false},
      // Eight colours: bright is bold base.
      {15, 1, 8, COLOR_WHITE, COLOR_BLUE, true, false, false, false},
      {31, 0, 8, COLOR_WHITE, COLOR_BLACK, true, true, false, false},
      {3, 0, 8, COLOR_CYAN, COLOR_BLACK, false, false, false, false},
      // No colours: bold for bright, reverse on a coloured background.
      {15, 1, 0, -1, -1, true, false, true, false},
      {7, 0, 0, -1, -1, false, false, false, false},
      {26, 0, 0, -1, -1, true, true, false, false},
      // Text in its own background colour is invisible everywhere.
      {0, 0, 256, COLOR_BLACK, COLOR_BLACK, false, false, false, true},
      {17, 1, 8, COLOR_BLUE, COLOR_BLUE, false, true, false, true},
      {7, 7, 0, -1, -1, false, false, true, true},
  };
  for (const Case& c : cases) {
    const CellStyle style = StyleForColors(c.fg, c.bg, c.colors);
    SCOPED_TRACE(std::to_string(c.fg) + " on " + std::to_string(c.bg) + " with " + std::to_string(c.colors));
    EXPECT_EQ(style.fg, c.wantFg);
    EXPECT_EQ(style.bg, c.wantBg);
    EXPECT_EQ(style.bold, c.bold);
    EXPECT_EQ(style.blink, c.blink);
    EXPECT_EQ(style.reverse, c.reverse);
    EXPECT_EQ(style.hidden, c.hidden);
  }
}

TEST(TerminalGlyphs, NoByteReachesTheTerminalAsAControlCode) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = DisplayGlyph(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, U'\x20') << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
  }
  EXPECT_EQ(DisplayGlyph(0x1B), U'\x2190');  // Esc in a name shows as an arrow
  EXPECT_EQ(DisplayGlyph(0x00), U' ');
  EXPECT_EQ(DisplayGlyph(0x07), U'\x2022');
  EXPECT_EQ(DisplayGlyph(0x7F), U'\x2302');
  EXPECT_EQ(DisplayGlyph(201), U'\x2554');
}

TEST(TerminalKeys, TypedCharacters) {
  struct Case {
    char32_t typed;
    Key want;
  };
  const Case cases[] = {
      {U'\r', Key::Of(Key::Kind::Enter)},
      {U'\n', Key::Of(Key::Kind::Enter)},
      {0x7F, Key::Of(Key::Kind::Backspace)},
      {0x08, Key::Of(Key::Kind::Backspace)},
      {U'\t', Key::Of(Key::Kind::Tab)},
      {0x1B, Key::Of(Key::Kind::Escape)},
      {0x03, Key::Of(Key::Kind::Other)},  // Ctrl-C is a key, never typed text
      {0x1A, Key::Of(Key::Kind::Other)},
      {0x85, Key::Of(Key::Kind::Other)},
      {U'a', Key::Char('a')},
      {U' ', Key::Char(' ')},
      {U'~', Key::Char('~')},
      {U'\x00E9', Key::Char(0x82)},  // é
      {U'\x00A3', Key::Char(0x9C)},  // £
      {U'\x2591', Key::Char(176)},
      {U'\x4E2D', Key::Of(Key::Kind::Other)},  // no code page 437 byte
      {U'\x1F600', Key::Of(Key::Kind::Other)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromChar(c.typed), c.want) << "U+" << std::hex << static_cast<unsigned>(c.typed);
  }
}

TEST(TerminalKeys, KeyCodes) {
  EXPECT_EQ(KeyFromCode(KEY_ENTER), Key::Of(Key::Kind::Enter));
  EXPECT_EQ(KeyFromCode(KEY_BACKSPACE), Key::Of(Key::Kind::Backspace));
  EXPECT_EQ(KeyFromCode(KEY_F(1)), Key::Of(Key::Kind::Function, 1));
  EXPECT_EQ(KeyFromCode(KEY_F(12)), Key::Of(Key::Kind::Function, 12));
  EXPECT_EQ(KeyFromCode(KEY_F(13)), Key::Of(Key::Kind::Other));
  EXPECT_EQ(KeyFromCode(KEY_UP), Key::Of(Key::Kind::Arrow, ArrowUp));
  EXPECT_EQ(KeyFromCode(KEY_DOWN), Key::Of(Key::Kind::Arrow, ArrowDown));
  EXPECT_EQ(KeyFromCode(KEY_LEFT), Key::Of(Key::Kind::Arrow, ArrowLeft));
  EXPECT_EQ(KeyFromCode(KEY_RIGHT), Key::Of(Key::Kind::Arrow, ArrowRight));
  EXPECT_EQ(KeyFromCode(KEY_HOME), Key::Of(Key::Kind::Other));
  EXPECT_EQ(KeyFromCode(KEY_DC), Key::Of(Key::Kind::Other));
  EXPECT_EQ(KeyFromCode(KEY_RESIZE), std::nullopt);
}

TEST(TerminalTitle, FromTheDescriptionOrTheXtermFamily) {
  const TitleCodes xterm{"\033]2;", "\007", "\033[22;0t", "\033[23;0t"};
  EXPECT_EQ(TitleCodesFor("xterm-256color", nullptr, nullptr), xterm);
  EXPECT_EQ(TitleCodesFor("st", nullptr, ""), xterm);
  // The description's own sequences win; the family still keeps the old title.
  EXPECT_EQ(TitleCodesFor("tmux-256color", "\033]0;", "\007"),
            (TitleCodes{"\033]0;", "\007", "\033[22;0t", "\033[23;0t"}));
  EXPECT_EQ(TitleCodesFor("sun-color", "\033]l", "\033\\"), (TitleCodes{"\033]l", "\033\\", "", ""}));
  // The console and unknown terminals would show the sequence as text.
  EXPECT_EQ(TitleCodesFor("linux", nullptr, nullptr), TitleCodes{});
  EXPECT_EQ(TitleCodesFor("", nullptr, nullptr), TitleCodes{});
}

TEST(TerminalEnlargeRequest, NamesBothSizesAndFitsTheTerminal) {
  const auto wide = EnlargeRequest(79, 25);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0], "Please enlarge this terminal to at least 80 x 25 (now 79 x 25).");
  for (int width : {40, 20, 7, 1}) {
    const auto lines = EnlargeRequest(width, 10);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), width) << line;
      joined += line;
    }
    EXPECT_NE(joined.find("80"), std::string::npos);
    EXPECT_NE(joined.find(std::to_string(width)), std::string::npos);
  }
  const auto narrow = EnlargeRequest(30, 10);
  EXPECT_EQ(narrow.front(), "Please enlarge this terminal");
  EXPECT_EQ(narrow.back(), "(now 30 x 10).");
}

TEST(TerminalNormalScreen, KeepsTheRowsUpToTheLastTextAsPlainLines) {
  ScreenModel model;
  model.SetColor(15, 0);
  model.Locate(10, 1);
  model.Write("You need to install");
  model.Locate(12, 3);
  model.Write("\xC9\xCD\xBB");  // frame corner and line: Unicode on the normal screen
  model.SetColor(0, 0);
  model.Locate(14, 1);
  model.Write("hidden");  // black on black shows nothing
  const std::string text = NormalScreenText(model);
  std::string expected = "\033[H\033[2J";
  for (int row = 1; row <= 9; ++row) expected += "\r\n";
  expected += "You need to install\r\n\r\n  \u2554\u2550\u2557\r\n";
  EXPECT_EQ(text, expected);
}

TEST(TerminalNormalScreen, BlankScreenLeavesTheTopOfAClearTerminal) {
  ScreenModel model;
  model.SetColor(7, 1);
  model.Clear();  // blue but empty
  EXPECT_EQ(NormalScreenText(model), "\033[H\033[2J");
}

TEST(TerminalNormalScreen, KeepsColoursWhenAsked) {
  ScreenModel model;
  model.SetColor(28, 0);  // blinking light red
  model.Write("Varn");
  model.SetColor(7, 1);
  model.Locate(2, 1);
  model.Write(std::string(80, ' '));  // a blue bar is something to see
  model.SetColor(15, 0);
  model.Locate(3, 2);
  model.Write("Hi");
  const std::string bar = std::string(80, ' ');
  EXPECT_EQ(NormalScreenText(model, 256), "\033[H\033[2J\033[0;5;91;40mVarn\033[0m\r\n\033[0;37;44m" + bar +
                                              "\033[0m\r\n\033[0;37;40m \033[0;97;40mHi\033[0m\r\n");
  EXPECT_EQ(NormalScreenText(model, 8), "\033[H\033[2J\033[0;1;5;31;40mVarn\033[0m\r\n\033[0;37;44m" + bar +
                                            "\033[0m\r\n\033[0;37;40m \033[0;1;37;40mHi\033[0m\r\n");
  EXPECT_EQ(NormalScreenText(model), "\033[H\033[2JVarn\r\n\r\n Hi\r\n");
}

TEST(TerminalNormalScreen, ControlBytesInTextNeverGoOutRaw) {
  ScreenModel model;
  model.Write(std::string("A\x1B[2JB\x07\x0D\x00\xFF", 10) + "C");
  const std::string text = NormalScreenText(model);
  EXPECT_EQ(text, "\033[H\033[2JA\u2190[2JB\u2022\u266A  C\r\n");
  // The only Esc bytes in the output are those of the clear sequence.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\x1B'), 2);
}

}  // namespace
}  // namespace vhq
