/*
 * Draws the program's screens as paletted images and runs the README scenes that produce them. A
 * text screen becomes a grid of 8 x 16 pixel cells, with each 8 x 8 glyph row drawn twice; a
 * graphics frame only has its rows doubled. For each scene, ScenePicture builds an in-memory
 * folder holding the demo configuration and demo data set 1, and queues the scene's typed lines.
 * It then runs start-up until the program ends, and pictures either the text screen or the last
 * graph shown.
 */
#include "pictures/readme_pictures.hpp"

#include <cstdint>

#include "core/font8x8.hpp"
#include "demo/demo_data.hpp"
#include "hub/startup.hpp"
#include "install/install_config.hpp"
#include "platform/failure.hpp"
#include "platform/scripted.hpp"
#include "store/data_set_files.hpp"

namespace vhq {
namespace {

constexpr int CellWidth = 8;
// Font row y / 2 feeds pixel row y, so font row 3 fills pixel rows 6 and 7 of a cell.
constexpr int CellHeight = 16;  // eight font rows, each shown twice

// Width and palette stay the same and each row is copied twice in order, so an image with rows A,
// B becomes A, A, B, B.
IndexedImage WithRowsTwice(const IndexedImage& image) {
  IndexedImage doubled{image.width, image.height * 2, {}, image.palette};
  doubled.pixels.reserve(image.pixels.size() * 2);
  for (int y = 0; y < image.height; ++y) {
    // Casting y before multiplying keeps the row offset y * width in ptrdiff_t rather than int.
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    for (int copy = 0; copy < 2; ++copy) doubled.pixels.insert(doubled.pixels.end(), row, row + image.width);
  }
  return doubled;
}

}  // namespace

IndexedImage ScreenPicture(const ScreenModel& screen) {
  IndexedImage image{ScreenModel::Cols * CellWidth,
                     ScreenModel::Rows * CellHeight,
                     {},
                     std::vector<Rgb>(PcPalette.begin(), PcPalette.end())};
  // The loops below write every pixel of every cell, so each value set here is overwritten.
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  // Rows and columns count from 1, as screen.At takes them.
  for (int row = 1; row <= ScreenModel::Rows; ++row) {
    for (int col = 1; col <= ScreenModel::Cols; ++col) {
      const Cell& cell = screen.At(row, col);
      const GlyphRows& glyph = Glyph8x8(cell.ch);
      // Only the low four bits of the foreground pick a palette colour, so 0x1E draws as 14; the
      // background is used as it stands.
      const std::uint8_t foreground = cell.fg & 15;
      for (int y = 0; y < CellHeight; ++y) {
        const std::uint8_t bits = glyph[static_cast<size_t>(y / 2)];
        // For row 2, column 3 and y 0, the index is 16 * width + 16.
        const size_t start = static_cast<size_t>((row - 1) * CellHeight + y) * static_cast<size_t>(image.width) +
                             static_cast<size_t>((col - 1) * CellWidth);
        // The glyph byte's high bit is the leftmost pixel; a set bit takes the foreground and a
        // clear bit the background.
        for (int x = 0; x < CellWidth; ++x) image.pixels[start + x] = (bits & (0x80 >> x)) ? foreground : cell.bg;
      }
    }
  }
  return image;
}

IndexedImage GraphicsPicture(const Framebuffer& screen) { return WithRowsTwice(ImageOf(screen)); }

const std::vector<PictureScene>& ReadmeScenes() {
  // Built once, on the first call; each entry is a name, the lines typed, and an optional graph
  // flag.
  static const std::vector<PictureScene> scenes = {
      {"title", {}},
      {"loading-menu", {""}},
      {"main-menu", {"", "y"}},
      {"weekly-summary", {"", "y", "4", "1", "60"}},
      {"stock-history", {"", "y", "4", "2", "6"}},
      {"graph", {"", "y", "6", "1", "3"}, true},
      {"weekly-update", {"", "y", "3", "1"}},
      {"adding-a-stock", {"", "y", "1", "2"}},
  };
  return scenes;
}

IndexedImage ScenePicture(const PictureScene& scene) {
  MemoryFileSystem files;
  // The configuration comes from the same options quotary-demo gives the installer, turned
  // straight into file content without running the installer.
  files.Put(std::string(ConfigFileName), ConfigFileContent(ParseInstallOptions(DemoInstallerOptions(".")).choices));
  WriteDataSetFiles(files, 1, DemoDataSet());
  ScreenModel screen;
  ScriptedKeyboard keys;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  for (const std::string& line : scene.typed) keys.TypeLine(line);
  App app(Devices{screen, keys, files, shell, printer, graphics});
  // The program runs until it waits for a key the scene does not type.
  try {
    // Only ProgramEnd is caught, so the screen is pictured as it stood; any other exception passes
    // to the caller.
    RunStartup(app);
  } catch (const ProgramEnd&) {
  }
  if (!scene.graph) return ScreenPicture(screen);
  // A graph scene needs at least one frame shown, and pictures the last one.
  if (graphics.shown.empty()) throw std::runtime_error("the scene " + scene.name + " shows no graph");
  return GraphicsPicture(graphics.shown.back());
}

}  // namespace vhq
