#pragma once
// The devices of one run, real or scripted. Owned by main or by a test; the program reaches
// the machine only through these.
#include "platform/command_shell.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/screen_model.hpp"

namespace vhq {

struct Devices {
  ScreenModel& screen;
  Keyboard& keyboard;
  FileSystem& files;
  CommandShell& shell;
  Printer& printer;
  GraphicsScreen& graphics;
};

}  // namespace vhq
