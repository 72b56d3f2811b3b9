#pragma once
// The real terminal: shows the screen model through our own renderer over the terminal's
// description whenever the program waits for the keyboard, and reads keys from it. Everything that can be decided
// without a terminal (colours, key meanings, the enlarge request, the text left behind at the end) is a plain function
// below.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/keyboard.hpp"
#include "platform/posix_shell.hpp"
#include "platform/renderer.hpp"
#include "platform/screen_model.hpp"

namespace vhq {

// Arrow keys carry the scan codes of the PC keyboard in Key::code.
inline constexpr int ArrowUp = 72;
inline constexpr int ArrowDown = 80;
inline constexpr int ArrowLeft = 75;
inline constexpr int ArrowRight = 77;

// How one cell's colours are shown on a terminal with `colors` colours (0: none). From 256
// colours on, the palette is the fixed part of the 256-colour table, nearest to the PC's.
struct CellStyle {
  int fg = -1;  // the terminal's colour number; -1 when the terminal has no colours
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // the character cannot be seen (same colour as its background)
};
CellStyle StyleForColors(int fg, int bg, int colors);

// The ANSI colour number of a PC palette colour 0-15 (the two orders differ: PC 1 is blue,
// ANSI 1 is red).
int AnsiColor(int pcColor);
// The 256-colour table entry shown for a PC palette colour 0-15.
int Xterm256Color(int pcColor);

// The glyph shown for a code page 437 byte: never a control character.
char32_t DisplayGlyph(std::uint8_t byte);

// A typed character.
Key KeyFromChar(char32_t typed);

// The request shown instead of the screen when the terminal is smaller than 80 x 25, broken
// into lines no wider than `width`.
std::vector<std::string> EnlargeRequest(int width, int height);

// How a terminal of the type `term` is given a window title: the text goes between `start` and
// `end`; `save` and `restore` keep the title it had and put it back. Empty where the terminal
// has no title we know of. `tsl` and `fsl` are its description's own sequences, if any.
struct TitleCodes {
  std::string start;
  std::string end;
  std::string save;
  std::string restore;
  bool operator==(const TitleCodes&) const = default;
};
TitleCodes TitleCodesFor(std::string_view term, const char* tsl, const char* fsl);

// What stays on the normal screen when the program leaves it: a clear-screen sequence, then rows
// 1 to the last row with visible text, as UTF-8 lines, so that the shell prompt follows below
// them (at the top of a blank screen when nothing is visible). Plain text, or with the colours
// of a terminal with `colors` colours.
std::string NormalScreenText(const ScreenModel& model, std::optional<int> colors = std::nullopt);

// A picture shown in place of the screen model (the graphics screen), by bytes of its own.
class TerminalPicture {
 public:
  virtual ~TerminalPicture() = default;
  // Draws the picture over the whole terminal; asked again after a resize or a hand-over.
  // `writer` is the one the screen model goes through, for a picture made of characters.
  virtual std::string DrawBytes(FrameWriter& writer) = 0;
  // Whether the last drawing went through the writer alone, which then knows the screen.
  virtual bool DrawnByWriter() const = 0;
  // Takes away what clearing the screen would leave of it, before the screen model returns.
  virtual std::string EraseBytes() = 0;
};

class Terminal : public Keyboard, public TerminalHandOver {
 public:
  // Takes over the terminal on stdin/stdout. Throws std::runtime_error when that is impossible.
  explicit Terminal(const ScreenModel& model);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Key ReadKey() override;
  bool KeyWaiting() override;
  void Pause(double seconds) override;
  void ShowScreen() override { Render(); }

  // Shows the model, then gives the terminal back in its normal mode.
  void Suspend();
  // Takes the terminal again and draws the whole model afresh.
  void Resume();
  void HandOver() override;
  void TakeBack() override { Resume(); }

  // Gives the terminal back for good, leaving the model's text on the normal screen.
  void Finish();
  // Ctrl-Z: gives the terminal back and stops the program the way the shell's job control
  // expects; when the shell continues it, takes the terminal again and draws the screen afresh.
  void SuspendToShell();

  // Shows `picture` instead of the model from the next wait for the keyboard on; nullptr
  // shows the model again.
  void ShowInstead(TerminalPicture* picture);

 private:
  void Render();
  void RenderEnlargeRequest(int width, int height);
  void RenderPicture();
  // Sends what is gathered for the terminal, in one write.
  void Send();
  // The program's own modes on the terminal, and the shell's back.
  void Enter();
  void Leave();
  // The model's title on the window, and the window's own title kept aside or put back.
  void ShowTitle();
  void SaveTitle();
  void RestoreTitle();
  void FollowTerminalSize();
  // The next key delivered within `timeoutMs` (negative: no limit), resizes handled on the way.
  std::optional<Key> NextKey(int timeoutMs);

  const ScreenModel& model_;
  FrameWriter writer_;
  KeyDecoder decoder_;
  bool active_ = false;
  bool finished_ = false;
  int colors_ = 0;
  int lines_ = 0;
  int columns_ = 0;
  std::string outgoing_;
  std::string enterBytes_;
  std::string leaveBytes_;
  TitleCodes titleCodes_;
  bool titleSaved_ = false;
  std::optional<std::string> shownTitle_;
  std::optional<std::pair<int, int>> enlargeShown_;  // the size the enlarge request was drawn for
  std::optional<Key> waiting_;
  TerminalPicture* picture_ = nullptr;
  bool pictureDrawn_ = false;   // picture_ is on the screen as it stands
  bool screenForeign_ = false;  // the screen holds bytes the renderer did not draw
};

}  // namespace vhq
