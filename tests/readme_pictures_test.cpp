// The README's pictures: drawn from the screen model with the 8 x 8 font, and the committed ones
// are what the program shows now.
#include "pictures/readme_pictures.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/font8x8.hpp"

namespace vhq {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ReadmePictures, EachCellIsItsGlyphInItsColoursAtTheScreensProportions) {
  ScreenModel screen;
  screen.Locate(2, 3);
  screen.SetColor(30, 1);  // blinking yellow on blue shows steady
  screen.Write("A");
  const IndexedImage picture = ScreenPicture(screen);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  ASSERT_EQ(picture.palette.size(), 16u);
  const GlyphRows& glyph = Glyph8x8('A');
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = (glyph[static_cast<size_t>(y / 2)] & (0x80 >> x)) != 0;
      EXPECT_EQ(picture.pixels[static_cast<size_t>(16 + y) * 640 + 16 + x], ink ? 14 : 1) << x << "," << y;
    }
  }
  EXPECT_EQ(picture.pixels[0], 0);  // a blank cell: black
}

// A screen changed on purpose needs its pictures renewed: tools/update-pictures.
TEST(ReadmePictures, TheCommittedPicturesAreWhatTheProgramShows) {
  const std::string readme = FileBytes(std::string(PICTURES_DIR) + "/../../README.md");
  for (const PictureScene& scene : ReadmeScenes()) {
    SCOPED_TRACE(scene.name);
    const std::string file = "docs/pictures/" + scene.name + ".png";
    const std::optional<RgbImage> committed =
        DecodePng(FileBytes(std::string(PICTURES_DIR) + "/" + scene.name + ".png"));
    ASSERT_TRUE(committed.has_value()) << file << " is missing: run tools/update-pictures";
    EXPECT_TRUE(*committed == ColoursOf(ScenePicture(scene))) << file << " is out of date: run tools/update-pictures";
    EXPECT_NE(readme.find("(" + file + ")"), std::string::npos) << "the README does not show " << file;
  }
}

}  // namespace
}  // namespace vhq
