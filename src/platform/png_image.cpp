/*
 * Turns screens into indexed images, writes indexed images as PNG bytes through libpng's
 * simplified API, and decodes any PNG back into plain colours. EncodePng checks that sizes, pixels
 * and palette agree before libpng sees them. DecodePng and ColoursOf both give an RgbImage, so an
 * encoded image can be compared with what decoding returns.
 */
#include "platform/png_image.hpp"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace vhq {

IndexedImage ImageOf(const Framebuffer& screen) {
  return {Framebuffer::Width, Framebuffer::Height, screen.Pixels(), screen.Palette()};
}

std::string EncodePng(const IndexedImage& image) {
  // The product is taken in size_t so that a large width times height cannot overflow int before
  // the comparison; for example, width 4 and height 3 need exactly 12 indices.
  const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != pixelCount || image.palette.empty() ||
      image.palette.size() > 256) {
    throw std::runtime_error("an indexed image whose sizes disagree");
  }
  // Each index is checked here because libpng would otherwise read past the colour map.
  for (std::uint8_t index : image.pixels) {
    if (index >= image.palette.size()) throw std::runtime_error("a pixel outside the image's palette");
  }
  // libpng takes the colour map as packed bytes, three per entry in r, g, b order, so a two-colour
  // palette gives six bytes.
  std::vector<std::uint8_t> colormap;
  for (const Rgb& colour : image.palette) colormap.insert(colormap.end(), {colour.r, colour.g, colour.b});

  png_image png;
  // The simplified API needs the structure zeroed apart from its version.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  // A colour-mapped image is written as a palette image of the smallest bit depth that holds
  // its palette: one bit per pixel for the two-colour graph.
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  png_alloc_size_t size = 0;
  // The first pass has no buffer and only sets `size` to the bytes needed; stride 0 means rows
  // follow each other without padding.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width, colormap.data())) {
    throw std::runtime_error(std::string("PNG: ") + png.message);
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width, colormap.data())) {
    throw std::runtime_error(std::string("PNG: ") + png.message);
  }
  // The second pass reports the size it actually wrote, which can be less than the estimate.
  bytes.resize(size);
  return bytes;
}

std::optional<RgbImage> DecodePng(std::string_view bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  // Asking for PNG_FORMAT_RGB makes libpng convert any colour type to three bytes per pixel, so
  // the loop below can read triples.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> samples(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, samples.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  RgbImage decoded{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  decoded.pixels.reserve(samples.size() / 3);
  // The `i + 2` bound keeps every triple inside the buffer.
  for (size_t i = 0; i + 2 < samples.size(); i += 3)
    decoded.pixels.push_back({samples[i], samples[i + 1], samples[i + 2]});
  return decoded;
}

RgbImage ColoursOf(const IndexedImage& image) {
  RgbImage colours{image.width, image.height, {}};
  colours.pixels.reserve(image.pixels.size());
  // at() throws std::out_of_range for an index beyond the palette.
  for (std::uint8_t index : image.pixels) colours.pixels.push_back(image.palette.at(index));
  return colours;
}

}  // namespace vhq
