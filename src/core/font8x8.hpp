#pragma once
// The 8 x 8 glyphs of the 256 code page 437 characters, as the graphics screen and the pictures
// of text screens draw them.
#include <array>
#include <cstdint>

namespace vhq {

// Eight rows from the top; in each, bit 7 is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 8>;

const GlyphRows& Glyph8x8(std::uint8_t cp437);

}  // namespace vhq
