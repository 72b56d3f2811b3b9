/*
 * Turns the arguments after the program's name into a CommandLineReply. No arguments let the
 * program start. A lone --help or --version gives text for standard output with status 0. Anything
 * else gives a refusal with the usage line for standard error, with status 2.
 */
#include "hub/command_line.hpp"

#include "hub/startup.hpp"

namespace vhq {
namespace {

constexpr const char* Usage = "Usage: quotary [--help | --version]\n";

std::string Help() {
  return std::string(Usage) + R"(
The Varn Holbek Quotary follows a small stock portfolio week by week: one closing quote per
stock and week, moving averages over 4, 12 and 30 weeks, six trend flags and a verdict (BUY,
SELL, HOLD or WATCH LIST), as reports on the screen or on paper, and as a graph.

Start it without arguments, in a terminal of at least 80 x 25, in the folder that holds your
data: VARNHLBK.CFG (written by quotary-install) and the data set files DATA1A.VHQ to
DATA7C.VHQ. One program at a time works on a folder's data sets.

  --help      show this help
  --version   show the version

Settings are environment variables: QUOTARY_PRINTER (where reports are printed),
QUOTARY_PRINTER_CHARSET (utf-8 or cp437), QUOTARY_GRAPHICS (braille, sixel or kitty: how the
graph is shown) and QUOTARY_DRIVE_A (the folder for drive A:).
quotary-csv exports and imports quotes as CSV. The manual page (man quotary) says more.

Exit status: 0 ended from its menus; 1 could not run (no terminal, no VARNHLBK.CFG, the
folder in use by another program); 2 unusable arguments.
)";
}

}  // namespace

CommandLineReply ReadCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  // Only one exact argument matches here, so "--help --version" or "-h" falls through to the
  // refusal below.
  if (args.size() == 1 && args[0] == "--help") return {false, 0, Help(), {}};
  if (args.size() == 1 && args[0] == "--version")
    return {false, 0, "quotary (The Varn Holbek Quotary) " + std::string(Version) + "\n", {}};
  std::string given;
  // Each argument is preceded by a blank, so the arguments {"-x", "y"} read " -x y" after
  // "given:".
  for (const std::string& arg : args) given += " " + arg;
  return {false, 2, {}, "quotary: takes no arguments but one of --help and --version; given:" + given + "\n" + Usage};
}

}  // namespace vhq
