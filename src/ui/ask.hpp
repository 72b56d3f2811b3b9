#pragma once
// Typed answers and waits: key waits, pauses, busy notices, notices, typed answers and yes/no
// prompts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/app.hpp"
#include "ui/draw.hpp"

namespace vhq {

// Waits for any key that delivers a key code and consumes it; gives the key.
Key WaitForAnyKey(App& app);
// Waits; a key ends the pause early and stays waiting.
void PauseSeconds(App& app, double seconds);
// A blinking bright white text (15 on 0 in monochrome).
void BusyNotice(App& app, int row, int col, std::string_view text);

// The notice layout of the shell: clear the screen, message lines in 14 on 0 from row 8
// (an empty string is an empty row), "Press any key to continue" at row 23, column 27 in
// 13 on 0, then WaitForAnyKey. Gives the key that ended the wait.
Key ShowNotice(App& app, std::initializer_list<std::string_view> lines);

// One typed line with echo and Backspace, as typed (no trimming); the cursor ends at column 1
// of the next row. The prompt is written at the cursor first.
std::string ReadTypedLine(App& app, std::string_view prompt);
// Where an answer is typed: the prompt text is written there in the pen, and the answer follows.
struct Place {
  int row;
  int col;
};
struct Prompt {
  Place at;
  Pen pen;
  std::string_view text = {};
};

// A typed text answer: blanks and tabs before it and blanks after it dropped; a comma gives
// "Redo from start" and the question again.
std::string AskText(App& app, std::string_view prompt = {});
// A typed number: as AskText, and a text that is not a number is refused the same way. An
// empty answer is 0.
float AskNumber(App& app, std::string_view prompt = {});
// A yes/no prompt ending in "(Y/[N])?" or "([Y]/N)?": Enter gives the default, the other
// letter (capital or small) the other answer, anything else the default.
bool AskYesNo(App& app, std::string_view prompt, bool defaultYes);
// The same questions asked at their own place in their own pen.
std::string AskText(App& app, const Prompt& prompt);
float AskNumber(App& app, const Prompt& prompt);
// "Y" or "y", the only yes of the questions that name no default.
bool IsYes(std::string_view answer);

// The notice of a stock choice that fell on a reserved slot: `message` below the list, then the
// key wait.
void ShowReservedSlotNotice(App& app, std::string_view message);
// The reserved-slot notice of the screens that only read or adjust a stock: "This selection
// holds no stock or data."
void ShowNoStockNotice(App& app);

// Drops blanks and tabs before the text and blanks after it.
std::string TrimTypedAnswer(std::string_view typed);

}  // namespace vhq
