#pragma once
// Golden screens: a whole screen (text, then colour runs) compared with a file under
// tests/golden/. Run the tests with QUOTARY_UPDATE_GOLDEN=1 to write missing or changed files,
// then review them with `git diff tests/golden` before committing (tests/update-golden does both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen_model.hpp"

namespace vhq::testing {

inline std::string GoldenText(const ScreenModel& screen) { return screen.Dump() + "--\n" + screen.DumpColors(); }

inline void ExpectGoldenScreen(const ScreenModel& screen, const std::string& name) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + name + ".txt";
  const std::string actual = GoldenText(screen);
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  if (in) expected << in.rdbuf();
  if (in && expected.str() == actual) return;
  const char* update = std::getenv("QUOTARY_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ADD_FAILURE() << "screen differs from " << path << " (QUOTARY_UPDATE_GOLDEN=1 rewrites it)\nactual:\n" << actual;
}

}  // namespace vhq::testing
