#include "ui/ask.hpp"

#include <algorithm>
#include <string>

#include "core/number_form.hpp"

namespace vhq {

Key WaitForAnyKey(App& app) { return app.dev.keyboard.ReadKey(); }

void PauseSeconds(App& app, double seconds) { app.dev.keyboard.Pause(seconds); }

void BusyNotice(App& app, int row, int col, std::string_view text) {
  UsePen(app, {31, 0});
  WriteAt(app, row, col, text);
  app.dev.keyboard.ShowScreen();
}

Key ShowNotice(App& app, std::initializer_list<std::string_view> lines) {
  ClearScreen(app);
  UsePen(app, {14, 0});
  WriteLinesAt(app, 8, 1, lines);
  UsePen(app, {13, 0});
  WriteAt(app, 23, 27, "Press any key to continue");
  return WaitForAnyKey(app);
}

namespace {

constexpr int ScreenCells = ScreenModel::Rows * ScreenModel::Cols;
constexpr size_t MaxTypedLength = 255;

void LocateCell(ScreenModel& screen, int index) {
  screen.Locate(index / ScreenModel::Cols + 1, index % ScreenModel::Cols + 1);
}

}  // namespace

std::string ReadTypedLine(App& app, std::string_view prompt) {
  ScreenModel& screen = app.screen();
  screen.Write(prompt);
  // A prompt that filled the last row leaves the cursor due below it: scroll up first.
  if (screen.CursorRow() > ScreenModel::Rows) screen.WriteLine();
  // The echo runs on from the cursor and may wrap, but never past the last cell of the screen.
  const int start = (screen.CursorRow() - 1) * ScreenModel::Cols + screen.CursorCol() - 1;
  const size_t room = std::min(MaxTypedLength, static_cast<size_t>(ScreenCells - start - 1));
  std::string typed;
  const auto cursorCell = [&] { return start + static_cast<int>(typed.size()); };
  const auto eraseLast = [&] {
    typed.pop_back();
    LocateCell(screen, cursorCell());
    screen.Write(" ");
  };
  screen.SetCursorVisible(true);
  for (;;) {
    LocateCell(screen, cursorCell());
    Key key = app.dev.keyboard.ReadKey();
    if (key.kind == Key::Kind::Enter) break;
    if (key.kind == Key::Kind::Backspace && !typed.empty()) {
      eraseLast();
    } else if (key.kind == Key::Kind::Escape) {
      while (!typed.empty()) eraseLast();
    } else if ((key.kind == Key::Kind::Char || key.kind == Key::Kind::Tab) && typed.size() < room) {
      // A tab is kept in the answer (leading ones are trimmed) and shows as a blank.
      const char ch = key.kind == Key::Kind::Tab ? '\t' : static_cast<char>(key.ch);
      screen.Write(ch == '\t' ? " " : std::string(1, ch));
      typed += ch;
    }
  }
  screen.SetCursorVisible(false);
  // The line end: a line that filled its last row exactly is already on the next row.
  LocateCell(screen, cursorCell());
  if (typed.empty() || cursorCell() % ScreenModel::Cols != 0) screen.WriteLine();
  return typed;
}

std::string TrimTypedAnswer(std::string_view typed) {
  size_t first = typed.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = typed.find_last_not_of(' ');
  return std::string(typed.substr(first, last - first + 1));
}

namespace {

// Asks until `accept` takes the trimmed answer; a refused answer gives "Redo from start" and
// the prompt again at the start of the row below.
template <typename Accept>
auto AskUntilAccepted(App& app, std::string_view prompt, Accept accept) {
  for (;;) {
    std::string answer = TrimTypedAnswer(ReadTypedLine(app, prompt));
    if (answer.find(',') == std::string::npos) {
      if (auto accepted = accept(answer)) return *accepted;
    }
    app.screen().WriteLine("Redo from start");
  }
}

}  // namespace

std::string AskText(App& app, std::string_view prompt) {
  return AskUntilAccepted(app, prompt, [](const std::string& answer) { return std::optional<std::string>(answer); });
}

float AskNumber(App& app, std::string_view prompt) {
  return AskUntilAccepted(app, prompt, [](const std::string& answer) -> std::optional<float> {
    if (answer.empty()) return 0.0f;
    return ParseNumber(answer);
  });
}

bool AskYesNo(App& app, std::string_view prompt, bool defaultYes) {
  std::string answer = AskText(app, prompt);
  if (defaultYes) return !(answer == "N" || answer == "n");
  return IsYes(answer);
}

bool IsYes(std::string_view answer) { return answer == "Y" || answer == "y"; }

namespace {

void GoToPrompt(App& app, const Prompt& prompt) {
  app.screen().Locate(prompt.at.row, prompt.at.col);
  UsePen(app, prompt.pen);
}

}  // namespace

std::string AskText(App& app, const Prompt& prompt) {
  GoToPrompt(app, prompt);
  return AskText(app, prompt.text);
}

float AskNumber(App& app, const Prompt& prompt) {
  GoToPrompt(app, prompt);
  return AskNumber(app, prompt.text);
}

void ShowReservedSlotNotice(App& app, std::string_view message) {
  ScreenModel& screen = app.screen();
  screen.WriteLine();
  screen.WriteLine(message);
  screen.WriteLine();
  screen.WriteLine("Press any key to continue.");
  WaitForAnyKey(app);
}

void ShowNoStockNotice(App& app) { ShowReservedSlotNotice(app, "This selection holds no stock or data."); }

}  // namespace vhq
