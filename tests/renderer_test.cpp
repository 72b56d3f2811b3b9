// The renderer's frames, replayed through a model of a terminal, show exactly the screen model:
// for the usual terminal types, random screens in random orders, in a terminal of exactly
// 80 x 25 and in a larger one.
#include "platform/renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "platform/terminal.hpp"
#include "support/terminal_emulator.hpp"

namespace vhq {
namespace {

using testing::EmulatedCell;
using testing::EmulatedPen;
using testing::TerminalEmulator;

// What a model cell should look like on the terminal: what its description cannot show aside.
EmulatedCell Expected(const Cell& cell, const TerminalCaps& caps) {
  const CellStyle style = StyleForColors(cell.fg, cell.bg, caps.colors);
  EmulatedCell want;
  want.ch = style.hidden ? U' ' : DisplayGlyph(cell.ch);
  want.pen = EmulatedPen{style.fg,
                         style.bg,
                         style.bold && !caps.bold.empty(),
                         false,
                         style.blink && !caps.blink.empty(),
                         style.reverse && !caps.rev.empty()};
  return want;
}

std::string Describe(const EmulatedCell& cell) {
  return "U+" + std::to_string(static_cast<unsigned>(cell.ch)) + " fg " + std::to_string(cell.pen.fg) + " bg " +
         std::to_string(cell.pen.bg) + (cell.pen.bold ? " bold" : "") + (cell.pen.blink ? " blink" : "") +
         (cell.pen.reverse ? " reverse" : "");
}

// Something a program does to its screen between two waits for the keyboard.
void ChangeAtRandom(ScreenModel& model, std::mt19937& random) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  switch (pick(10)) {
    case 0:
      model.SetColor(pick(32), pick(8));
      model.Clear();
      break;
    case 1: {  // a box row: a run of one character, as shading and frames are drawn
      model.SetColor(pick(32), pick(8));
      model.Locate(1 + pick(ScreenModel::Rows), 1 + pick(ScreenModel::Cols));
      model.Write(std::string(static_cast<size_t>(1 + pick(80)), static_cast<char>(pick(2) ? 0xB1 : 0xCD)));
      break;
    }
    case 2:  // a blank stretch to the end of a row, in some background
      model.SetColor(pick(16), pick(8));
      model.Locate(1 + pick(ScreenModel::Rows), 1 + pick(ScreenModel::Cols));
      model.TabTo(80);
      break;
    case 3:
      model.SetCursorVisible(!model.CursorVisible());
      break;
    default: {  // text of any bytes, the control codes included
      model.SetColor(pick(32), pick(8));
      model.Locate(1 + pick(ScreenModel::Rows), 1 + pick(ScreenModel::Cols));
      std::string text;
      const int length = 1 + pick(30);
      for (int i = 0; i < length; ++i) text += static_cast<char>(pick(4) == 0 ? ' ' : pick(256));
      model.Write(text);
      break;
    }
  }
}

void ExpectShows(const TerminalEmulator& terminal, const ScreenModel& model, const TerminalCaps& caps,
                 const std::string& context) {
  const int lines = caps.lines;
  const int columns = caps.columns;
  const EmulatedCell black = Expected(Cell{' ', 7, 0}, caps);
  int wrong = 0;
  for (int row = 0; row < lines && wrong < 5; ++row) {
    for (int col = 0; col < columns && wrong < 5; ++col) {
      const bool inside = row < ScreenModel::Rows && col < ScreenModel::Cols;
      const EmulatedCell want = inside ? Expected(model.At(row + 1, col + 1), caps) : black;
      const EmulatedCell& got = terminal.At(row, col);
      if (!testing::LookAlike(got, want)) {
        ADD_FAILURE() << context << ": row " << row + 1 << ", column " << col + 1 << " shows " << Describe(got)
                      << ", not " << Describe(want);
        ++wrong;
      }
    }
  }
  // A terminal without civis (vt100) always shows its cursor.
  if (!caps.civis.empty()) {
    EXPECT_EQ(terminal.CursorVisible(), model.CursorVisible()) << context;
  }
  if (model.CursorVisible()) {
    EXPECT_EQ(terminal.CursorRow(), std::min(model.CursorRow(), ScreenModel::Rows) - 1) << context;
    EXPECT_EQ(terminal.CursorColumn(), std::min(model.CursorCol(), ScreenModel::Cols) - 1) << context;
  }
}

TEST(Renderer, RandomScreensReplayExactlyOnEachTerminalType) {
  struct Size {
    int lines, columns;
  };
  for (const char* term : {"xterm-256color", "screen-256color", "linux", "vt100", "xterm-color", "xterm"}) {
    for (const Size size : {Size{25, 80}, Size{30, 100}}) {
      for (const bool sixteen : {false, true}) {
        TerminalCaps caps = TerminalCapsFor(term);
        if (sixteen && caps.colors < 256) continue;
        caps.colors = ColorsToUse(caps.colors, sixteen ? "16" : nullptr);
        caps.lines = size.lines;
        caps.columns = size.columns;
        FrameWriter writer(caps);
        TerminalEmulator terminal(size.columns, size.lines);
        ScreenModel model;
        std::mt19937 random(12345);
        for (int frame = 0; frame < 300; ++frame) {
          const int changes = 1 + static_cast<int>(random() % 6);
          for (int i = 0; i < changes; ++i) ChangeAtRandom(model, random);
          // Now and then the terminal's contents are lost, as after a picture or a shell.
          if (frame % 97 == 96) writer.Forget();
          terminal.Feed(writer.Frame(model));
          const std::string context = std::string(term) + " " + std::to_string(size.columns) + "x" +
                                      std::to_string(size.lines) + (sixteen ? " sixteen" : "") + ", frame " +
                                      std::to_string(frame);
          ExpectShows(terminal, model, caps, context);
          if (HasFailure()) return;
        }
        // Only the cursor shapes of screen and the console (parts of cnorm and civis) are
        // beyond the model.
        for (const std::string& sample : terminal.UnknownSamples()) {
          const bool shape = sample == "\\e[34h" || sample == "\\e[34l" || sample == "\\e[?0c" || sample == "\\e[?1c" ||
                             sample == "\\e[?8c";
          EXPECT_TRUE(shape) << term << ": " << sample;
        }
      }
    }
  }
}

TEST(Renderer, SendsOnlyWhatChangedAndWrapsFramesWhereTheTerminalSynchronizes) {
  for (const bool sync : {false, true}) {
    TerminalCaps caps = TerminalCapsFor("xterm-256color");
    caps.sync = sync;
    FrameWriter writer(caps);
    ScreenModel model;
    model.SetColor(15, 1);
    model.Locate(5, 10);
    model.Write("Enter function number: ");
    model.SetCursorVisible(true);
    const std::string first = writer.Frame(model);
    // One clear for the whole first frame, none later.
    EXPECT_EQ(first.find(caps.clear), first.rfind(caps.clear));
    EXPECT_EQ(writer.Frame(model), "");
    // A typed character at the cursor, in the pen in use: that character alone.
    model.Write("7");
    const std::string echo = writer.Frame(model);
    EXPECT_EQ(echo, sync ? "\033[?2026h7\033[?2026l" : "7");
    EXPECT_EQ(first.starts_with("\033[?2026h") && first.ends_with("\033[?2026l"), sync);
  }
}

TEST(Renderer, RepeatsOnlyAsciiCharacters) {
  // tmux drops the repeat of any other character when it runs with a borrowed xterm type.
  FrameWriter writer(TerminalCapsFor("xterm-256color"));
  ScreenModel model;
  model.SetColor(15, 1);
  model.Locate(3, 1);
  model.Write(std::string(30, '-'));
  model.Locate(4, 1);
  model.Write(std::string(30, '\xB1'));  // the shade of the boxes
  const std::string frame = writer.Frame(model);
  EXPECT_NE(frame.find("-\033[29b"), std::string::npos);
  EXPECT_EQ(frame.find("\u2592\033["), std::string::npos);
  TerminalEmulator replay(ScreenModel::Cols, ScreenModel::Rows);
  replay.Feed(frame);
  EXPECT_EQ(replay.At(3, 29).ch, U'\u2592');  // row 4, column 30, counted from 0
}

TEST(Renderer, ErasesWhereTheRowTurnsBlankAndWritesOnTheErasedCells) {
  // A row of text turned into a busy notice near its end: erasing the row first spares
  // writing its blanks, and the notice is written on the erased cells. Blanks in the middle of
  // a row whose end stays are erased by count.
  struct Case {
    const char* name;
    int noticeCol;         // where the new text starts
    bool keepEnd;          // the old text beyond the notice stays
    const char* expected;  // the erase that must come before the notice
  };
  for (const Case& c : {Case{"notice", 60, false, "\033[K"}, Case{"gap", 1, true, "X"}}) {
    const TerminalCaps caps = TerminalCapsFor("xterm-256color");
    FrameWriter writer(caps);
    TerminalEmulator terminal(ScreenModel::Cols, ScreenModel::Rows);
    ScreenModel model;
    model.SetColor(15, 1);
    model.Locate(23, 1);
    model.Write("Load which data set (1-9), or press Enter to go back to the menu: 1 and more");
    terminal.Feed(writer.Frame(model));
    model.SetColor(7, 0);
    model.Locate(23, 4);
    model.Write(std::string(c.keepEnd ? 40 : 77, ' '));
    if (!c.keepEnd) {
      model.SetColor(31, 0);
      model.Locate(23, c.noticeCol);
      model.Write("Working...");
    }
    const std::string frame = writer.Frame(model);
    terminal.Feed(frame);
    ExpectShows(terminal, model, caps, c.name);
    const size_t erase = frame.find(c.expected);
    EXPECT_NE(erase, std::string::npos) << c.name;
    if (!c.keepEnd) {
      EXPECT_LT(erase, frame.find("Working...")) << c.name;
    }
  }
}

TEST(Renderer, RefusesTerminalsItCannotDrawOn) {
  EXPECT_THROW(TerminalCapsFor("no-such-terminal"), std::runtime_error);
  EXPECT_THROW(TerminalCapsFor(""), std::runtime_error);
  EXPECT_THROW(TerminalCapsFor("dumb"), std::runtime_error);  // no cursor addressing
}

}  // namespace
}  // namespace vhq
