#pragma once
// The one program-wide state, passed by reference to every activity together with the devices.
// A fresh App is a freshly started program: empty tables, empty texts, zero numbers.
#include <array>
#include <string>

#include "core/config.hpp"
#include "core/dataset.hpp"
#include "platform/devices.hpp"
#include "ui/draw.hpp"

namespace vhq {

// Where a report goes.
enum class Output { Screen, Printer };

// The handler armed in ErrorTrap; exactly one is armed from start-up on.
enum class TrapHandler { ConfigTrap, DiskTrap, DataFilesTrap, PrinterTrap, GraphicsTrap };

struct ProgramState {
  ConfigLines config;
  DataSet data;
  std::string MenuAnswer;
  TrapHandler ErrorTrap = TrapHandler::ConfigTrap;
};

struct App : ProgramState {
  explicit App(Devices devices) : dev(devices) {}

  // Back to the state of a freshly started program; the devices stay.
  void Reset() { static_cast<ProgramState&>(*this) = ProgramState{}; }
  ScreenModel& screen() { return dev.screen; }
  // What drawing needs of the program: the screen and the monochrome setting.
  operator Painter() { return {dev.screen, config.Monochrome()}; }

  Devices dev;
};

}  // namespace vhq
