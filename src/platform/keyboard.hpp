#pragma once
// The keyboard as the program sees it: keys one at a time, a test for a waiting key, and a
// pause that a key ends early without consuming it. Line entry with echo is built on top of
// this in the shell's screen conventions, so both backends share it.
#include <cstdint>

namespace vhq {

struct Key {
  enum class Kind { Char, Enter, Backspace, Tab, Escape, Function, Arrow, Other };
  Kind kind = Kind::Other;
  std::uint8_t ch = 0;  // code page 437 byte for Kind::Char
  int code = 0;         // function key number, or arrow direction

  static Key Char(std::uint8_t c) { return Key{Kind::Char, c, 0}; }
  static Key Of(Kind k, int c = 0) { return Key{k, 0, c}; }
  bool operator==(const Key&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for a key and consumes it. The real terminal shows the screen model first.
  // Throws ProgramEnd when no more input can ever come.
  virtual Key ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  // Waits `seconds`; a key ends the wait early and stays waiting.
  virtual void Pause(double seconds) = 0;
  // Shows the screen now, before a slow step: the terminal otherwise draws only when the
  // program waits for the keyboard, and a busy notice must be seen while the step runs.
  virtual void ShowScreen() {}
};

}  // namespace vhq
