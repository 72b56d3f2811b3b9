// The terminal's decisions that need no terminal: colours, glyphs, keys, the enlarge request and
// the text left on the normal screen.
#include "platform/terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vhq {
namespace {

TEST(TerminalColors, PcPaletteMapsToAnsiOrder) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColor(pc), expected[pc]) << "PC colour " << pc;
}

TEST(TerminalColors, The256ColourTableStandsInForThePcPalette) {
  // Black, blue, green, cyan, red, magenta, brown (a brown, not yellow), light grey, dark grey,
  // light blue, light green, light cyan, light red, light magenta, yellow, white.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(Xterm256Color(pc), expected[pc]) << "PC colour " << pc;
  EXPECT_EQ(Xterm256Rgb(130), 0xAF5F00u);
  EXPECT_EQ(Xterm256Rgb(248), 0xA8A8A8u);
  EXPECT_EQ(Xterm256Rgb(231), 0xFFFFFFu);
  // Exact entries win, ties go to the lower index, and the terminal's own 0-15 never count.
  EXPECT_EQ(NearestXterm256(0x5F87AF), 67);
  EXPECT_EQ(NearestXterm256(0x000000), 16);
  EXPECT_EQ(NearestXterm256(0x040404), 16);
  EXPECT_EQ(NearestXterm256(0x050505), 232);
}

TEST(TerminalColors, TheSettingForcesTheTerminalsOwnColours) {
  EXPECT_EQ(ColorsToUse(256, nullptr), 256);
  EXPECT_EQ(ColorsToUse(256, "16"), 16);
  EXPECT_EQ(ColorsToUse(8, "16"), 8);
  EXPECT_EQ(ColorsToUse(256, ""), 256);
  EXPECT_EQ(ColorsToUse(256, "256"), 256);
}

TEST(TerminalColors, StylesPerTerminalKind) {
  struct Case {
    int fg, bg, colors;
    int wantFg, wantBg;
    bool bold, blink, reverse, hidden;
  };
  const Case cases[] = {
      // 256 colours: the table's stand-ins for the PC palette.
      {15, 1, 256, 231, 19, false, false, false, false},
      {28, 0, 256, 203, 16, false, true, false, false},
      {4, 6, 256, 124, 130, false, false, false, false},
      // 16 colours: bright colours directly.
      {14, 1, 16, 11, 4, false, false, false, false},
      {28, 0, 16, 9, 0, false, true, false, false},
      {4, 6, 16, 1, 3, false, false, false, false},
      // Eight colours: bright is bold base.
      {15, 1, 8, 7, 4, true, false, false, false},
      {31, 0, 8, 7, 0, true, true, false, false},
      {3, 0, 8, 6, 0, false, false, false, false},
      // No colours: bold for bright, reverse on a coloured background.
      {15, 1, 0, -1, -1, true, false, true, false},
      {7, 0, 0, -1, -1, false, false, false, false},
      {26, 0, 0, -1, -1, true, true, false, false},
      // Text in its own background colour is invisible everywhere.
      {0, 0, 16, 0, 0, false, false, false, true},
      {17, 1, 8, 4, 4, false, true, false, true},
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

TEST(TerminalKeys, SequencesOfTheDescriptionAndTheCommonForms) {
  // vt100 style cursor keys from the description, and the usual forms whatever it says.
  KeyDecoder decoder({{"kcuu1", "\033OA"}, {"kf1", "\033OP"}, {"kf5", "\033Ot"}, {"kbs", "\b"}});
  struct Case {
    const char* bytes;
    Key want;
  };
  const Case cases[] = {
      {"\033OA", Key::Of(Key::Kind::Arrow, ArrowUp)},
      {"\033[A", Key::Of(Key::Kind::Arrow, ArrowUp)},
      {"\033[B", Key::Of(Key::Kind::Arrow, ArrowDown)},
      {"\033OD", Key::Of(Key::Kind::Arrow, ArrowLeft)},
      {"\033[C", Key::Of(Key::Kind::Arrow, ArrowRight)},
      {"\033OP", Key::Of(Key::Kind::Function, 1)},
      {"\033[11~", Key::Of(Key::Kind::Function, 1)},
      {"\033Ot", Key::Of(Key::Kind::Function, 5)},
      {"\033[24~", Key::Of(Key::Kind::Function, 12)},
      {"\033[[A", Key::Of(Key::Kind::Function, 1)},
      {"\033OM", Key::Of(Key::Kind::Enter)},
      {"\033[H", Key::Of(Key::Kind::Other)},
      {"\033[3~", Key::Of(Key::Kind::Other)},
      {"\033[1;5A", Key::Of(Key::Kind::Other)},
      {"\b", Key::Of(Key::Kind::Backspace)},
      {"\xC3\xA9", Key::Char(0x82)},
      {"\xE2\x96\x91", Key::Char(176)},
      {"\xFF", Key::Of(Key::Kind::Other)},
  };
  for (const Case& c : cases) {
    decoder.Add(c.bytes);
    const std::optional<DecodedKey> got = decoder.Take();
    ASSERT_TRUE(got.has_value()) << c.bytes + 1;
    EXPECT_EQ(got->key, c.want) << c.bytes + 1;
    EXPECT_TRUE(decoder.Empty()) << c.bytes + 1;
  }
}

TEST(TerminalKeys, EscapeAloneOnlyAfterTheDelayAndAnswersAreNoKeys) {
  KeyDecoder decoder;
  // A sequence split across reads waits for its end.
  for (const char* start : {"\033", "\033[", "\033[1", "\033O", "\xC3"}) {
    decoder.Add(start);
    EXPECT_FALSE(decoder.Take().has_value()) << start + 1;
    EXPECT_TRUE(decoder.Incomplete()) << start + 1;
    const std::optional<DecodedKey> late = decoder.Take(true);
    ASSERT_TRUE(late.has_value());
    if (start[0] == '\033') {
      EXPECT_EQ(late->key, Key::Of(Key::Kind::Escape)) << start + 1;
    }
    while (decoder.Take(true)) {
    }
  }
  decoder.Add("\033[");
  EXPECT_FALSE(decoder.Take().has_value());
  decoder.Add("D");
  EXPECT_EQ(decoder.Take()->key, Key::Of(Key::Kind::Arrow, ArrowLeft));
  // Esc then a letter, or a sequence no key sends: Esc, then typed text.
  decoder.Add("\033x\033[2J\033Oz");
  for (Key want : {Key::Of(Key::Kind::Escape), Key::Char('x'), Key::Of(Key::Kind::Escape), Key::Char('['),
                   Key::Char('2'), Key::Char('J'), Key::Of(Key::Kind::Escape), Key::Char('O'), Key::Char('z')}) {
    EXPECT_EQ(decoder.Take()->key, want);
  }
  // The answer about synchronized output is taken in, not delivered; keys around it are.
  decoder.Add("a\033[?2026;2$yb");
  EXPECT_EQ(decoder.Take()->key, Key::Char('a'));
  EXPECT_EQ(decoder.Take()->key, Key::Char('b'));
  EXPECT_TRUE(decoder.SyncReported());
  // Late answers to the graphics screen's questions are no keys either: the graphics protocol's,
  // the cell size and the attributes, whole or split across reads.
  decoder.Add("c\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;4;22c");
  EXPECT_EQ(decoder.Take()->key, Key::Char('c'));
  EXPECT_FALSE(decoder.Take().has_value());
  decoder.Add("\033_Gi=31;");
  EXPECT_FALSE(decoder.Take().has_value());
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Add("OK\033\\d");
  EXPECT_EQ(decoder.Take()->key, Key::Char('d'));
  EXPECT_TRUE(decoder.Empty());
  KeyDecoder unknowing;
  unknowing.Add("\033[?2026;0$y");
  EXPECT_FALSE(unknowing.Take().has_value());
  EXPECT_FALSE(unknowing.SyncReported());
  // Ctrl-Z asks for the shell.
  unknowing.Add("\x1A");
  EXPECT_TRUE(unknowing.Take()->suspend);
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
  EXPECT_EQ(NormalScreenText(model, 16), "\033[H\033[2J\033[0;5;91;40mVarn\033[0m\r\n\033[0;37;44m" + bar +
                                             "\033[0m\r\n\033[0;37;40m \033[0;97;40mHi\033[0m\r\n");
  EXPECT_EQ(NormalScreenText(model, 256).substr(0, 34), "\033[H\033[2J\033[0;5;38;5;203;48;5;16mVarn");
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
