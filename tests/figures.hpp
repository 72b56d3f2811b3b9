#pragma once
// The figures of the long-running proofs (kills, power cuts, failures, soak runs): printed, and
// added to the build's figures file, which the test command shows after the tests.
#include <fstream>
#include <iostream>
#include <string>

namespace vhq::testing {

inline void PrintFigures(const std::string& line) {
  std::cout << line << std::endl;
  std::ofstream(FIGURES_FILE, std::ios::app) << line << "\n";
}

}  // namespace vhq::testing
