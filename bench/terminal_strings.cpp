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

char* Capability(const char* name) {
  char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

int Length(const char* name) {
  const char* value = Capability(name);
  return value ? static_cast<int>(std::strlen(value)) : TerminalStrings::Absent;
}

int LengthWith(const char* name, int p1, int p2 = 0) {
  const char* value = Capability(name);
  if (!value) return TerminalStrings::Absent;
  const char* result = tiparm(value, p1, p2);
  return result ? static_cast<int>(std::strlen(result)) : TerminalStrings::Absent;
}

// The parameter part of a colour sequence ESC [ ... m, or the whole sequence when it has
// another form.
std::string ColourParameters(const char* name, int colour, bool& combined) {
  const char* value = Capability(name);
  if (!value) return {};
  const std::string sequence = tiparm(value, colour);
  if (sequence.size() > 3 && sequence.starts_with("\x1b[") && sequence.ends_with("m") &&
      sequence.find_first_not_of("0123456789;:", 2) == sequence.size() - 1) {
    return sequence.substr(2, sequence.size() - 3);
  }
  combined = false;
  return sequence;
}

}  // namespace

bool ReadTerminalStrings(const char* term, int columns, int rows, TerminalStrings& strings) {
  int error = 0;
  if (setupterm(const_cast<char*>(term), -1, &error) != 0) return false;
  strings.columns = columns;
  strings.rows = rows;
  strings.cup.assign(static_cast<size_t>(rows * columns), TerminalStrings::Absent);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      strings.cup[static_cast<size_t>(row * columns + column)] = LengthWith("cup", row, column);
    }
  }
  const auto byCount = [](int size, auto length) {
    std::vector<int> lengths(static_cast<size_t>(size + 1), TerminalStrings::Absent);
    for (int n = 1; n <= size; ++n) lengths[static_cast<size_t>(n)] = length(n);
    return lengths;
  };
  strings.hpa = byCount(columns, [](int n) { return LengthWith("hpa", n - 1); });
  strings.vpa = byCount(rows, [](int n) { return LengthWith("vpa", n - 1); });
  const auto step = [](const char* one, const char* many) {
    return [one, many](int n) { return std::min(n == 1 ? Length(one) : TerminalStrings::Absent, LengthWith(many, n)); };
  };
  strings.cuf = byCount(columns, step("cuf1", "cuf"));
  strings.cub = byCount(columns, step("cub1", "cub"));
  strings.cud = byCount(rows, step("cud1", "cud"));
  strings.cuu = byCount(rows, step("cuu1", "cuu"));
  strings.ech = byCount(columns, [](int n) { return LengthWith("ech", n); });
  strings.rep = byCount(columns, [](int n) {
    const int length = LengthWith("rep", 'x', n);
    return length == TerminalStrings::Absent ? length : length - 1;
  });
  strings.cr = Length("cr");
  strings.el = Length("el");
  strings.ed = Length("ed");
  strings.clear = Length("clear");
  strings.civis = Length("civis");
  strings.cnorm = Length("cnorm");
  strings.smcup = Length("smcup");
  strings.rmcup = Length("rmcup");
  strings.combinedSgr = true;
  strings.fg[0] = "39";
  strings.bg[0] = "49";
  for (int colour = 0; colour < 256; ++colour) {
    strings.fg[static_cast<size_t>(colour + 1)] = ColourParameters("setaf", colour, strings.combinedSgr);
    strings.bg[static_cast<size_t>(colour + 1)] = ColourParameters("setab", colour, strings.combinedSgr);
  }
  return true;
}

}  // namespace vhq::bench
