#pragma once
// The fewest bytes that bring a terminal from one screen to the next with what its description
// offers: cursor moves, SGR sequences (foreground, background and attributes combined in one),
// erase to the end of the line (and writing on after it) or of n cells (in the background
// colour, as xterm erases), repeat of the last character, and plain text. Each changed row is solved exactly over its
// cells from the cursor and the attributes that enter it; the rows are taken top to bottom,
// after erasing the screen below some row where that is cheaper.
#include <array>
#include <string>
#include <vector>

#include "support/terminal_emulator.hpp"

namespace vhq::bench {

// What a terminal description offers; an empty string where it offers nothing.
struct TerminalStrings {
  int columns = 80;
  int rows = 25;
  std::vector<std::string> cup;                 // rows * columns, row by row
  std::vector<std::string> hpa, vpa;            // by column, by row
  std::vector<std::string> cuf, cub, cud, cuu;  // by distance, 1 to the screen's size
  std::vector<std::string> ech;                 // by count
  std::vector<std::string> rep;                 // by count: what follows the character itself
  std::string cr, el;
  std::string ed;     // erase to the end of the screen
  std::string clear;  // home and clear the whole screen
  std::string civis, cnorm, smcup, rmcup;
  // The parameters of the SGR sequence ESC [ ... m for each colour (index colour + 1; index 0
  // the default) and attribute.
  std::array<std::string, 257> fg, bg;
  std::string bold = "1", dim = "2", blink = "5", reverse = "7";
};

// From the terminfo description of `term`; false when there is none, or when it sends its
// colours otherwise than as ESC [ ... m.
bool ReadTerminalStrings(const char* term, int columns, int rows, TerminalStrings& strings);

struct LimitResult {
  long bytes = 0;
  int rowsChanged = 0;
  std::string sequence;  // bytes that do it, for replaying
};

LimitResult ByteLimit(const testing::EmulatedScreen& before, const testing::EmulatedScreen& after,
                      const TerminalStrings& strings);

}  // namespace vhq::bench
