#pragma once
// A program run on scripted devices: a key script, files in memory, and the screen as a value.
#include <string>

#include "platform/scripted.hpp"
#include "shell/app.hpp"

namespace vhq::testing {

struct ScriptedApp {
  ScreenModel screen;
  ScriptedKeyboard keys;
  MemoryFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  App app{Devices{screen, keys, files, shell, printer}};

  // The text of a row, code page 437, trailing blanks dropped.
  std::string Row(int row) const {
    std::string text = screen.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void UseColorMode(const std::string& mode) { app.config.line[1] = mode; }
};

}  // namespace vhq::testing
