#pragma once
// The ways a terminal shows the graphics screen, each a pure byte producer:
// - the character picture, which any terminal shows (also over SSH and inside tmux): a cell
//   where text was written shows that character in its colour, any other cell its 8 x 8 pixels
//   as one braille character, a dot lit when any of its 4 x 2 pixels is, in the cell's most
//   frequent colour;
// - sixel images and the kitty graphics protocol, for terminals that show pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/framebuffer.hpp"
#include "platform/renderer.hpp"

namespace vhq {

// The PC colour (0-15) that a pixel value of `screen` shows: the two-colour screen's 1 is white.
int PcColourOf(const Framebuffer& screen, std::uint8_t pixel);

struct PictureCell {
  char32_t glyph = U' ';
  std::uint8_t colour = 0;  // PC colour 0-15
  bool operator==(const PictureCell&) const = default;
};

// 25 rows of 80 cells, row by row.
std::vector<PictureCell> CharacterPictureOf(const Framebuffer& screen);

// The picture as UTF-8 text, one line per row, then "--" and one line of colour runs per row
// ("colour:count" separated by blanks), for golden files.
std::string DumpCharacterPicture(const std::vector<PictureCell>& picture);

// Rows `firstRow` to `lastRow` of the picture on black, the other rows blank, the cursor hidden:
// a frame for the renderer, which sends it in the terminal's own colours like any other screen.
FrameImage CharacterPictureFrame(const Framebuffer& screen, int firstRow = 1, int lastRow = Framebuffer::Rows);

// Text rows 1 to `rows` of the screen as a sixel image covering `rows` x 80 cells of
// `cellWidth` x `cellHeight` pixels, drawn from the top left corner of the terminal. Pixels are
// scaled by whole cells; a thin line shrunk into fewer pixels keeps its colour where any of its
// pixels falls.
std::string EncodeSixel(const Framebuffer& screen, int cellWidth, int cellHeight, int rows);

// A PNG shown by the kitty graphics protocol over `cols` x `rows` cells from the top left
// corner, replacing the picture shown before; the terminal does the scaling and sends no reply.
std::string EncodeKitty(std::string_view png, int cols, int rows);
// Takes the kitty picture away again.
std::string KittyErase();

std::string Base64(std::string_view bytes);

}  // namespace vhq
