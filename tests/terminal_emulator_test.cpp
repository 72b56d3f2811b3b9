// The terminal model the renderer is checked against: each case feeds bytes to a fresh 10 x 4
// terminal and looks at the cells, the cursor and the count of what went unrecognised.
#include "support/terminal_emulator.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vhq::testing {
namespace {

// One expected cell, with zero-based row and column. The pen fields default to -1 colours and no
// attributes, so an entry that gives only row, column and character also checks that the cell is
// unstyled; the SGR case relies on this after "22;25;27;39;49" resets everything.
struct CellExpectation {
  int row;
  int column;
  char32_t ch;
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The bytes go to the terminal in one Feed call. Only the listed cells are checked and the rest of
// the screen is not. The cursor is zero-based. Because unknown defaults to 0, every case also
// asserts that nothing went unrecognised unless it sets a count.
struct EmulatorCase {
  const char* name;
  std::string bytes;
  std::vector<CellExpectation> cells;
  int cursorRow;
  int cursorColumn;
  int unknown = 0;
};

TEST(TerminalEmulator, ReplaysSequencesToCells) {
  // CSI positions are one-based and expectations are zero-based, so "\x1b[3;4H" writes at (2, 3).
  // In the bottom-row wrap case, x lands at (3, 9) with its wrap pending. Then y forces a scroll:
  // a leaves row 0, x moves to (2, 9), y is written at (3, 0), and the cursor ends at (3, 1).
  const std::vector<EmulatorCase> cases = {
      {"plain text and CR LF", "ab\r\ncd", {{0, 0, U'a'}, {0, 1, U'b'}, {1, 0, U'c'}, {1, 1, U'd'}}, 1, 2},
      {"UTF-8 of two, three and four bytes",
       "é▒\xF0\x9F\x98\x80",
       {{0, 0, U'é'}, {0, 1, U'▒'}, {0, 2, U'\U0001F600'}},
       0,
       3},
      {"a broken UTF-8 sequence shows the replacement character", "\xE2\x96x", {{0, 0, 0xFFFD}, {0, 1, U'x'}}, 0, 2},
      // The last column leaves the wrap pending: the cursor stays until the next character.
      {"pending wrap at the last column", "\x1b[1;10Hx", {{0, 9, U'x'}}, 0, 9},
      {"pending wrap carried out by the next character", "\x1b[1;10Hxy", {{0, 9, U'x'}, {1, 0, U'y'}}, 1, 1},
      {"a cursor move cancels the pending wrap", "\x1b[1;10Hx\rz", {{0, 0, U'z'}, {1, 0, U' '}}, 0, 1},
      {"autowrap off overwrites the last column", "\x1b[?7l\x1b[1;9Hxyz", {{0, 8, U'x'}, {0, 9, U'z'}}, 0, 9},
      {"the bottom row's wrap scrolls", "a\x1b[4;10Hxy", {{0, 0, U' '}, {2, 9, U'x'}, {3, 0, U'y'}}, 3, 1},
      {"cup, hvp and home", "\x1b[3;4Ha\x1b[2;2fb\x1b[Hc", {{2, 3, U'a'}, {1, 1, U'b'}, {0, 0, U'c'}}, 0, 1},
      {"relative moves stop at the edges", "\x1b[2;5H\x1b[2A\x1b[3C\x1b[B\x1b[20Dq", {{1, 0, U'q'}}, 1, 1},
      {"cha, hpa, vpa, cnl and cpl",
       "\x1b[5Ga\x1b[3`b\x1b[3dc\x1b[Ed\x1b[2Fe",
       {{0, 4, U'a'}, {0, 2, U'b'}, {2, 3, U'c'}, {3, 0, U'd'}, {1, 0, U'e'}},
       1,
       1},
      {"backspace", "ab\bc", {{0, 1, U'c'}}, 0, 2},
      {"index, next line and reverse index",
       "a\x1b"
       "Db\x1b"
       "Ec\x1bMd",
       {{0, 0, U'a'}, {2, 0, U'c'}, {1, 1, U'd'}},
       1,
       2},
      {"reverse index at the top scrolls down", "a\x1bMb", {{0, 1, U'b'}, {1, 0, U'a'}}, 0, 2},
      {"repeat of the last character", "x\x1b[3by", {{0, 0, U'x'}, {0, 3, U'x'}, {0, 4, U'y'}}, 0, 5},
      {"erase to the end of the line in the background colour",
       "abcd\x1b[44m\x1b[2D\x1b[K",
       {{0, 1, U'b'}, {0, 2, U' ', -1, 4}, {0, 9, U' ', -1, 4}},
       0,
       2},
      {"erase the start and the whole line",
       "abcd\x1b[2D\x1b[1K\r\ne\x1b[2K",
       {{0, 2, U' '}, {0, 3, U'd'}, {1, 0, U' '}},
       1,
       1},
      {"erase characters", "abcd\r\x1b[41m\x1b[2X", {{0, 0, U' ', -1, 1}, {0, 1, U' ', -1, 1}, {0, 2, U'c'}}, 0, 0},
      {"erase below and above", "ab\r\nc\r\nd\x1b[2;1H\x1b[J", {{0, 1, U'b'}, {1, 0, U' '}, {2, 0, U' '}}, 1, 0},
      {"erase above up to the cursor", "ab\r\ncd\x1b[2;1H\x1b[1J", {{0, 1, U' '}, {1, 0, U' '}, {1, 1, U'd'}}, 1, 0},
      {"erase the whole screen keeps the cursor", "ab\x1b[2J", {{0, 0, U' '}}, 0, 2},
      {"SGR colours and attributes",
       "\x1b[1;5;7;31;42ma\x1b[22;25;27;39;49mb\x1b[93;104mc",
       {{0, 0, U'a', 1, 2, true, true, true}, {0, 1, U'b'}, {0, 2, U'c', 11, 12}},
       0,
       3},
      {"SGR 256 colours, both forms, and reset",
       "\x1b[38;5;130;48;5;21ma\x1b[38:5:7mb\x1b[mc",
       {{0, 0, U'a', 130, 21}, {0, 1, U'b', 7, 21}, {0, 2, U'c'}},
       0,
       3},
      {"alternate screen keeps the primary", "p\x1b[?1049ha\x1b[?1049l", {{0, 0, U'p'}}, 0, 1},
      {"save and restore the cursor",
       "\x1b[2;3H\x1b"
       "7\x1b[H\x1b"
       "8x",
       {{1, 2, U'x'}},
       1,
       3},
      {"titles, DCS and APC strings are consumed",
       "\x1b]0;title\x07\x1bPq#0~~\x1b\\\x1b_Gi=1\x1b\\a",
       {{0, 0, U'a'}},
       0,
       1},
      {"charset designations and line drawing", "\x1b(0qx\x1b(Bq", {{0, 0, U'─'}, {0, 1, U'│'}, {0, 2, U'q'}}, 0, 3},
      {"accepted modes are no unknowns", "\x1b[?25l\x1b[?2026h\x1b[?2026l\x1b[?2026$p\x1b[?1h\x1b=", {}, 0, 0},
      {"unknown sequences and controls are counted", "\x1b[5i\x1b[?9999h\x1bZ\x01\xC2\x9B", {}, 0, 0, 5},
  };
  // Each case gets a fresh 10 x 4 terminal, so the pen, a pending wrap, the autowrap mode, the
  // alternate screen and the saved cursor cannot leak from one case into the next.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TerminalEmulator terminal(10, 4);
    terminal.Feed(test.bytes);
    for (const auto& expected : test.cells) {
      // At takes the row first, then the column, both zero-based, matching the expectation fields.
      const auto& cell = terminal.At(expected.row, expected.column);
      // This nested trace makes a failure name both the case and the exact cell.
      SCOPED_TRACE(::testing::Message() << "row " << expected.row << " column " << expected.column);
      EXPECT_EQ(cell.ch, expected.ch);
      EXPECT_EQ(cell.pen.fg, expected.fg);
      EXPECT_EQ(cell.pen.bg, expected.bg);
      EXPECT_EQ(cell.pen.bold, expected.bold);
      EXPECT_EQ(cell.pen.blink, expected.blink);
      EXPECT_EQ(cell.pen.reverse, expected.reverse);
    }
    // The cursor is read after every byte is fed, so a pending wrap shows here as the cursor still
    // sitting on column 9.
    EXPECT_EQ(terminal.CursorRow(), test.cursorRow);
    EXPECT_EQ(terminal.CursorColumn(), test.cursorColumn);
    // Unknown counts unrecognised sequences and control bytes; the last case expects five, one for
    // each item in its input.
    EXPECT_EQ(terminal.Unknown(), test.unknown);
  }
}

// The two DEC private modes, 1049 for the alternate screen and 25 for cursor visibility, are set
// in one Feed, reset in a second, and read back after each.
TEST(TerminalEmulator, TracksCursorVisibilityAndScreenChoice) {
  TerminalEmulator terminal(10, 4);
  terminal.Feed("\x1b[?1049h\x1b[?25l");
  EXPECT_TRUE(terminal.AlternateScreen());
  EXPECT_FALSE(terminal.CursorVisible());
  terminal.Feed("\x1b[?25h\x1b[?1049l");
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.CursorVisible());
}

// The input mixes SGR, multi-byte UTF-8, a cursor move, an OSC title ended by BEL and a repeat.
// Every one of these must survive being cut at any byte.
TEST(TerminalEmulator, BytesSplitAnywhereGiveTheSameScreen) {
  const std::string bytes = "\x1b[1;31mé▒\x1b[5;2H\x1b]0;t\x07x\x1b[2b";
  TerminalEmulator whole(10, 4);
  whole.Feed(bytes);
  TerminalEmulator piecewise(10, 4);
  // Feeding one byte per call splits every escape sequence and UTF-8 character, so the parser has
  // to keep its partial state between Feed calls.
  for (char c : bytes) piecewise.Feed(std::string(1, c));
  // Only the cells are compared here, through Snapshot; the cursor is not.
  EXPECT_EQ(piecewise.Snapshot().cells, whole.Snapshot().cells);
  // A zero count shows that fragments of split sequences are never counted as unrecognised.
  EXPECT_EQ(piecewise.Unknown(), 0);
}

}  // namespace
}  // namespace vhq::testing
