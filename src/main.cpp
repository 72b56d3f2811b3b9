// Wires the real devices to the program and runs it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "hub/startup.hpp"
#include "platform/failure.hpp"
#include "platform/graphics_probe.hpp"
#include "platform/graphics_terminal.hpp"
#include "platform/posix_files.hpp"
#include "platform/posix_printer.hpp"
#include "platform/posix_shell.hpp"
#include "platform/terminal.hpp"

namespace {

void ReportFailure(const std::string& message) { std::fprintf(stderr, "quotary: %s\n", message.c_str()); }

}  // namespace

int main() {
  // The program is a full-screen one; without a terminal it would wait for keys that never come.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    ReportFailure("The Varn Holbek Quotary must be started from a terminal (its input and output are not one).");
    return 1;
  }
  vhq::ScreenModel screen;
  std::optional<vhq::Terminal> terminal;
  try {
    terminal.emplace(screen);
  } catch (const std::exception& e) {
    ReportFailure(e.what());
    return 1;
  }
  vhq::PosixFileSystem files;
  vhq::PosixShell shell(*terminal);
  vhq::PosixPrinter printer = vhq::PosixPrinter::FromEnvironment();
  vhq::TerminalGraphics graphics(*terminal, std::getenv(vhq::GraphicsSettingName));
  vhq::App app(vhq::Devices{screen, *terminal, files, shell, printer, graphics});
  std::string failure;
  try {
    vhq::RunStartup(app);
  } catch (const vhq::ProgramEnd&) {
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The terminal is back in its normal mode, with the last screen left on it, before anything
  // else is said.
  terminal->Finish();
  if (!failure.empty()) {
    ReportFailure(failure);
    return 1;
  }
  return 0;
}
