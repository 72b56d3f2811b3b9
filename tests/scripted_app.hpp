#pragma once
// A program run on scripted devices: a key script, files in memory, and the screen as a value.
#include <initializer_list>
#include <string>

#include "platform/scripted.hpp"
#include "ui/app.hpp"

namespace vhq::testing {

struct ScriptedApp {
  ScreenModel screen;
  ScriptedKeyboard keys;
  MemoryFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  App app{Devices{screen, keys, files, shell, printer, graphics}};

  // The text of a row, code page 437, trailing blanks dropped.
  std::string Row(int row) const {
    std::string text = screen.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void UseColorMode(const std::string& mode) { app.config.line[1] = mode; }
  void TypeLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) keys.TypeLine(line);
  }
};

// A loaded data set 1 whose slots 3 and 7 are empty and slot 5 reserved; every other slot
// holds "STOCK " and its number, and quote (s, w) is 100 s + w.
inline void FillSlotsWithGaps(DataSet& data) {
  data.ActiveDataSet = "1";
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    data.StockTable[slot] = "STOCK " + std::to_string(slot);
    for (int week = 1; week <= MaxWeeks; ++week) data.QuoteGrid[slot][week] = static_cast<float>(100 * slot + week);
  }
  data.StockTable[3] = std::string(EmptySlotMark);
  data.StockTable[5] = std::string(ReservedSlotMark);
  data.StockTable[7] = std::string(EmptySlotMark);
}

}  // namespace vhq::testing
