#pragma once
// The README's pictures of the program: its own screens, drawn from the screen model with the
// 8 x 8 font in the PC palette, never by hand. A scene starts the whole program on scripted
// devices in a demo folder held in memory, types its lines, and is pictured where the program
// waits for more.
#include <string>
#include <vector>

#include "core/framebuffer.hpp"
#include "platform/png_image.hpp"
#include "platform/screen_model.hpp"

namespace vhq {

// A text screen as a display shows it: 640 x 400 pixels, each cell's glyph in its foreground on
// its background (blinking text steady), each of the font's pixel rows twice, for the
// proportions of the screen.
IndexedImage ScreenPicture(const ScreenModel& screen);
// The graphics screen at the same proportions: 640 x 400, each pixel row twice.
IndexedImage GraphicsPicture(const Framebuffer& screen);

struct PictureScene {
  std::string name;                // the picture's file, without ".png"
  std::vector<std::string> typed;  // lines typed, each ended by Enter; "" is Enter alone
  bool graph = false;              // the graphics screen rather than the text screen
};

// The scenes the README shows, in its order.
const std::vector<PictureScene>& ReadmeScenes();
IndexedImage ScenePicture(const PictureScene& scene);

}  // namespace vhq
