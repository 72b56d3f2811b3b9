// Wires the real devices to the program and runs it.
#include "platform/posix_files.hpp"
#include "platform/scripted.hpp"
#include "shell/startup.hpp"
#include "platform/failure.hpp"

int main() {
  vhq::ScreenModel screen;
  vhq::ScriptedKeyboard keyboard;  // replaced by the terminal backend
  vhq::PosixFileSystem files;
  vhq::ScriptedShell shell;  // replaced by the real shell
  vhq::ScriptedPrinter printer;  // replaced by the real printer
  vhq::App app(vhq::Devices{screen, keyboard, files, shell, printer});
  try {
    vhq::RunStartup(app);
  } catch (const vhq::ProgramEnd&) {
  }
  return 0;
}
