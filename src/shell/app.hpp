#pragma once
// The one program-wide state, passed by reference to every activity together with the devices.
// A fresh App is a freshly started program: empty tables, empty texts, zero numbers.
#include <array>
#include <string>

#include "dataset/dataset.hpp"
#include "platform/devices.hpp"

namespace vhq {

// The handler armed in ErrorTrap; exactly one is armed from start-up on.
enum class TrapHandler { ConfigTrap, DiskTrap, DataFilesTrap, PrinterTrap, GraphicsTrap };

// The 14 lines of VARNHLBK.CFG, numbered 1 to 14 (index 0 unused).
struct ConfigLines {
  std::array<std::string, 15> line{};

  const std::string& ColorMode() const { return line[1]; }
  const std::string& GraphicsAdapter() const { return line[2]; }
  const std::string& LoadOnStart() const { return line[5]; }
  // Description of data set n, 1 to 7.
  const std::string& DataSetDescription(int n) const { return line[5 + n]; }
  bool Monochrome() const { return ColorMode() == "NO COLOR"; }
};

struct ProgramState {
  ConfigLines config;
  DataSet data;
  std::string MenuAnswer;
  bool MenuDrawOnly = false;
  TrapHandler ErrorTrap = TrapHandler::ConfigTrap;
};

struct App : ProgramState {
  explicit App(Devices devices) : dev(devices) {}

  // Back to the state of a freshly started program; the devices stay.
  void Reset() { static_cast<ProgramState&>(*this) = ProgramState{}; }
  ScreenModel& screen() { return dev.screen; }

  Devices dev;
};

}  // namespace vhq
