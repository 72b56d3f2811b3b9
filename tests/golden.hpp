#pragma once
// Golden files under tests/golden/: whole screens (text, then colour runs, in NAME.txt), print
// jobs (their exact bytes, in NAME.prn) and pictures of the graphics screen (NAME.png, compared
// pixel for pixel by colour). Run the tests with QUOTARY_UPDATE_GOLDEN=1 to write
// missing or changed files, then review them with `git diff tests/golden` before committing
// (tests/update-golden does both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/png_image.hpp"
#include "platform/screen_model.hpp"

namespace vhq::testing {

inline std::string GoldenText(const ScreenModel& screen) { return screen.Dump() + "--\n" + screen.DumpColors(); }

inline std::string GoldenPath(const std::string& fileName) { return std::string(GOLDEN_DIR) + "/" + fileName; }

inline std::optional<std::string> ReadGolden(const std::string& fileName) {
  std::ifstream in(GoldenPath(fileName), std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// True when the golden file was (re)written from `actual` at the tester's request.
inline bool UpdateGolden(const std::string& fileName, const std::string& actual) {
  const char* update = std::getenv("QUOTARY_UPDATE_GOLDEN");
  if (update == nullptr || std::string(update) != "1") return false;
  std::ofstream(GoldenPath(fileName), std::ios::binary) << actual;
  return true;
}

inline void ExpectGoldenFile(const std::string& actual, const std::string& fileName) {
  if (ReadGolden(fileName) == actual || UpdateGolden(fileName, actual)) return;
  ADD_FAILURE() << "output differs from " << GoldenPath(fileName) << " (QUOTARY_UPDATE_GOLDEN=1 rewrites it)\nactual:\n"
                << actual;
}

inline void ExpectGoldenScreen(const ScreenModel& screen, const std::string& name) {
  ExpectGoldenFile(GoldenText(screen), name + ".txt");
}

inline void ExpectGoldenPrintJob(const std::string& job, const std::string& name) {
  ExpectGoldenFile(job, name + ".prn");
}

// A picture compared pixel for pixel, by colour, with tests/golden/NAME.png.
inline void ExpectGoldenImage(const IndexedImage& image, const std::string& name) {
  const std::string fileName = name + ".png";
  const std::optional<std::string> golden = ReadGolden(fileName);
  const std::optional<RgbImage> expected = golden ? DecodePng(*golden) : std::nullopt;
  const RgbImage actual = ColoursOf(image);
  if (expected == actual || UpdateGolden(fileName, EncodePng(image))) return;
  std::string where;
  if (expected && expected->pixels.size() == actual.pixels.size()) {
    size_t differing = 0, first = 0;
    for (size_t i = actual.pixels.size(); i-- > 0;) {
      if (expected->pixels[i] != actual.pixels[i]) ++differing, first = i;
    }
    where = ": " + std::to_string(differing) + " pixels, the first at x " + std::to_string(first % actual.width) +
            ", y " + std::to_string(first / actual.width);
  }
  ADD_FAILURE() << "picture differs from " << GoldenPath(fileName) << where << " (QUOTARY_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace vhq::testing
