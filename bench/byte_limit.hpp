#pragma once
// The fewest bytes that bring a terminal from one screen to the next with what its description
// offers: cursor moves, SGR sequences (foreground, background and attributes combined in one),
// erase to the end of the line or of n cells (in the background colour, as xterm erases),
// repeat of the last character, and plain text. Each changed row is solved exactly over its
// cells from the cursor and the attributes that enter it; the rows are taken top to bottom,
// after erasing the screen below some row where that is cheaper.
#include <array>
#include <string>
#include <vector>

#include "support/terminal_emulator.hpp"

namespace vhq::bench {

// Lengths of what a terminal description offers; Absent where it offers nothing.
struct TerminalStrings {
  static constexpr int Absent = 1 << 20;
  int columns = 80;
  int rows = 25;
  std::vector<int> cup;  // rows * columns, row by row
  std::vector<int> hpa, vpa;
  std::vector<int> cuf, cub, cud, cuu;  // by distance, 1 to the screen's size
  std::vector<int> ech;                 // by count
  std::vector<int> rep;                 // by count: the bytes beside the character itself
  int cr = Absent;
  int el = Absent;
  int ed = Absent;     // erase to the end of the screen
  int clear = Absent;  // home and clear the whole screen
  int civis = Absent;
  int cnorm = Absent;
  int smcup = Absent;
  int rmcup = Absent;
  // The parameters of the SGR sequence ESC [ ... m for each colour (-1: the default) and
  // attribute; when the description sends its colours otherwise, the whole sequences' lengths.
  bool combinedSgr = true;
  std::array<std::string, 257> fg, bg;  // index colour + 1
  std::string bold = "1", dim = "2", blink = "5", reverse = "7";
  int sgr0 = 3;
};

// From the terminfo description of `term` (nothing when there is none).
bool ReadTerminalStrings(const char* term, int columns, int rows, TerminalStrings& strings);

struct LimitResult {
  long bytes = 0;
  int rowsChanged = 0;
};

LimitResult ByteLimit(const testing::EmulatedScreen& before, const testing::EmulatedScreen& after,
                      const TerminalStrings& strings);

}  // namespace vhq::bench
