#pragma once
// The screen conventions every screen shares: colour pairs and the monochrome rule, shade
// boxes, key waits, pauses, busy notices, notices, typed answers and yes/no prompts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/number_form.hpp"
#include "ui/app.hpp"

namespace vhq {

struct ColorPair {
  int fg;
  int bg;
  bool operator==(const ColorPair&) const = default;
};

// c on b in colour mode, 15 on 0 under "NO COLOR".
ColorPair PickColor(const App& app, int fg, int bg);
// Sets the current colours through PickColor.
void UseColor(App& app, int fg, int bg);
// Sets a pair that holds in both modes (0 on 0, 7 on 0, 15 on 0, or where a screen says so).
void SetColor(App& app, int fg, int bg);

void WriteAt(App& app, int row, int col, std::string_view text);
void WriteLineAt(App& app, int row, int col, std::string_view text);
// Clears to the background of the current colours.
void ClearScreen(App& app);
// Clears in 0 on 0.
void ClearToBlack(App& app);

enum class Shade : std::uint8_t { Light = 176, Medium = 177 };
constexpr char DoubleTopLeft = '\xC9', DoubleHorizontal = '\xCD', DoubleTopRight = '\xBB', DoubleVertical = '\xBA',
               DoubleBottomLeft = '\xC8', DoubleBottomRight = '\xBC';

// A frame of shade characters in the current colours; the blanks inside paint the box.
void ShadeBox(App& app, int row, int col, int width, int height, Shade shade);
// A title over the top row of a box, three columns right of the box's first column.
void BoxTitle(App& app, int boxRow, int boxCol, std::string_view title);

// Waits for any key that delivers a key code and consumes it.
void WaitForAnyKey(App& app);
// Waits; a key ends the pause early and stays waiting.
void PauseSeconds(App& app, double seconds);
// A blinking bright white text (15 on 0 in monochrome).
void BusyNotice(App& app, int row, int col, std::string_view text);

// The notice layout of the shell: clear the screen, message lines in 14 on 0 from row 8
// (an empty string is an empty row), "Press any key to continue" at row 23, column 27 in
// 13 on 0, then WaitForAnyKey.
void ShowNotice(App& app, std::initializer_list<std::string_view> lines);

// One typed line with echo and Backspace, as typed (no trimming); the cursor ends at column 1
// of the next row. The prompt is written at the cursor first.
std::string ReadTypedLine(App& app, std::string_view prompt);
// A typed text answer: blanks and tabs before it and blanks after it dropped; a comma gives
// "Redo from start" and the question again.
std::string AskText(App& app, std::string_view prompt = {});
// A typed number: as AskText, and a text that is not a number is refused the same way. An
// empty answer is 0.
float AskNumber(App& app, std::string_view prompt = {});
// A yes/no prompt ending in "(Y/[N])?" or "([Y]/N)?": Enter gives the default, the other
// letter (capital or small) the other answer, anything else the default.
bool AskYesNo(App& app, std::string_view prompt, bool defaultYes);

// Drops blanks and tabs before the text and blanks after it.
std::string TrimTypedAnswer(std::string_view typed);

}  // namespace vhq
