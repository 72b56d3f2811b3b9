#pragma once
// Indexed images as PNG files (palette images, through libpng), for the graph's picture file and
// for pictures of screens.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framebuffer.hpp"

namespace vhq {

// One palette index per pixel, row by row from the top left.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;  // at most 256 colours
};

IndexedImage ImageOf(const Framebuffer& screen);

// The bytes of a PNG palette image, at the smallest bit depth the palette allows. Throws
// std::runtime_error for an image that is not whole (sizes, pixels or palette that disagree).
std::string EncodePng(const IndexedImage& image);

// The pixels of any PNG as colours, row by row; nothing for bytes that are not a PNG.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  bool operator==(const RgbImage&) const = default;
};
std::optional<RgbImage> DecodePng(std::string_view bytes);

// The colours of an indexed image, to compare with a decoded one.
RgbImage ColoursOf(const IndexedImage& image);

}  // namespace vhq
