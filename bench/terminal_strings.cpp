// Reads the lengths of the description's strings through libtinfo. Kept apart because its
// header defines a macro for every capability name; the two that meet names here go.
#include <cstring>
#include <string>

#include "byte_limit.hpp"
// clang-format off
#include <term.h>
#undef columns
#undef lines
// clang-format on

namespace vhq::bench {

namespace {

// tigetstr returns (char*)-1 for a name that is not a string capability and null for one the
// terminal lacks. Both become nullptr here, so callers test a single value.
char* Capability(const char* name) {
  char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

std::string Plain(const char* name) {
  const char* value = Capability(name);
  return value ? value : "";
}

// Expands a capability through tiparm; p2 defaults to 0 for the one-parameter capabilities. The
// result is empty when the capability or its expansion is missing.
std::string With(const char* name, int p1, int p2 = 0) {
  const char* value = Capability(name);
  if (!value) return {};
  const char* result = tiparm(value, p1, p2);
  return result ? result : "";
}

// The parameter part of a colour sequence ESC [ ... m; false when it has another form.
bool ColourParameters(const char* name, int colour, std::string& parameters) {
  // For "\x1b[38;5;196m" (11 bytes), the parameters are substr(2, 8) = "38;5;196". The size test
  // rejects a bare "\x1b[m". The search from index 2 must stop exactly on the final 'm'.
  const std::string sequence = With(name, colour);
  if (sequence.size() <= 3 || !sequence.starts_with("\x1b[") || !sequence.ends_with("m") ||
      sequence.find_first_not_of("0123456789;:", 2) != sequence.size() - 1) {
    return false;
  }
  parameters = sequence.substr(2, sequence.size() - 3);
  return true;
}

}  // namespace

bool ReadTerminalStrings(const char* term, int columns, int rows, TerminalStrings& strings) {
  int error = 0;
  // A nonzero result means no description was loaded; error gets the reason, but only the failure
  // is reported.
  if (setupterm(const_cast<char*>(term), -1, &error) != 0) return false;
  strings.columns = columns;
  strings.rows = rows;
  strings.cup.clear();
  for (int row = 0; row < rows; ++row) {
    // One cup string per cell, pushed row by row, so cell (row, column) sits at row * columns +
    // column.
    for (int column = 0; column < columns; ++column) strings.cup.push_back(With("cup", row, column));
  }
  // upTo fills indices 0 to size inclusive. hpa and vpa get one string per position; the relative
  // moves get columns or rows so that a move across the full width or height exists.
  const auto upTo = [](int size, auto make) {
    std::vector<std::string> made(static_cast<size_t>(size + 1));
    for (int n = 0; n <= size; ++n) made[static_cast<size_t>(n)] = make(n);
    return made;
  };
  strings.hpa = upTo(columns - 1, [](int n) { return With("hpa", n); });
  strings.vpa = upTo(rows - 1, [](int n) { return With("vpa", n); });
  // One step by its own string where that is shorter.
  const auto step = [](const char* one, const char* many) {
    return [one, many](int n) {
      if (n == 0) return std::string();
      const std::string single = n == 1 ? Plain(one) : "";
      const std::string counted = With(many, n);
      // For n = 1, a 3-byte cuf1 wins over a 4-byte "cuf 1". For n = 3 there is no single string,
      // so the counted form is used, or empty when the terminal lacks it.
      return !single.empty() && (counted.empty() || single.size() < counted.size()) ? single : counted;
    };
  };
  strings.cuf = upTo(columns, step("cuf1", "cuf"));
  strings.cub = upTo(columns, step("cub1", "cub"));
  strings.cud = upTo(rows, step("cud1", "cud"));
  strings.cuu = upTo(rows, step("cuu1", "cuu"));
  strings.ech = upTo(columns, [](int n) { return n == 0 ? std::string() : With("ech", n); });
  strings.rep = upTo(columns, [](int n) {
    // The expansion is kept only when it begins with the 'x' passed in, and that 'x' is cut off.
    // Counts below 2 get an empty string.
    const std::string repeat = n < 2 ? "" : With("rep", 'x', n);
    return repeat.starts_with("x") ? repeat.substr(1) : std::string();
  });
  strings.cr = Plain("cr");
  strings.el = Plain("el");
  strings.ed = Plain("ed");
  strings.clear = Plain("clear");
  strings.civis = Plain("civis");
  strings.cnorm = Plain("cnorm");
  strings.smcup = Plain("smcup");
  strings.rmcup = Plain("rmcup");
  // Index 0 holds the SGR default-colour parameters, so terminal colour c is stored at c + 1.
  strings.fg[0] = "39";
  strings.bg[0] = "49";
  for (int colour = 0; colour < 256; ++colour) {
    if (!ColourParameters("setaf", colour, strings.fg[static_cast<size_t>(colour + 1)]) ||
        !ColourParameters("setab", colour, strings.bg[static_cast<size_t>(colour + 1)])) {
      // One colour of the 256 outside the ESC [ ... m form fails the whole read; the strings
      // filled so far stay as they are.
      return false;
    }
  }
  return true;
}

}  // namespace vhq::bench
