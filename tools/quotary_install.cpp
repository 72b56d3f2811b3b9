// quotary-install: writes VARNHLBK.CFG and, when asked, empty data sets. See --help.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "install/install_config.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vhq::RunInstaller(args, ::isatty(STDIN_FILENO) == 1, std::cin, std::cout, std::cerr);
}
