#pragma once
// Golden files under tests/golden/: whole screens (text, then colour runs, in NAME.txt) and
// print jobs (their exact bytes, in NAME.prn). Run the tests with QUOTARY_UPDATE_GOLDEN=1 to write
// missing or changed files, then review them with `git diff tests/golden` before committing
// (tests/update-golden does both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen_model.hpp"

namespace vhq::testing {

inline std::string GoldenText(const ScreenModel& screen) { return screen.Dump() + "--\n" + screen.DumpColors(); }

inline void ExpectGoldenFile(const std::string& actual, const std::string& fileName) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + fileName;
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  if (in) expected << in.rdbuf();
  if (in && expected.str() == actual) return;
  const char* update = std::getenv("QUOTARY_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ADD_FAILURE() << "output differs from " << path << " (QUOTARY_UPDATE_GOLDEN=1 rewrites it)\nactual:\n" << actual;
}

inline void ExpectGoldenScreen(const ScreenModel& screen, const std::string& name) {
  ExpectGoldenFile(GoldenText(screen), name + ".txt");
}

inline void ExpectGoldenPrintJob(const std::string& job, const std::string& name) {
  ExpectGoldenFile(job, name + ".prn");
}

}  // namespace vhq::testing
