/*
 * Turns the graphics screen's Framebuffer into what a terminal is sent: a grid of PictureCell (the
 * character picture), a text dump of it, a FrameImage for the renderer, a sixel escape string, or
 * kitty graphics escapes carrying a base64 PNG. ColourCount is the one rule for picking a colour,
 * used both for a braille cell's colour and for each pixel of the scaled sixel image. The sixel
 * path first shrinks or stretches the screen with Scaled to the terminal's pixel size, then writes
 * the palette and, band by band of six pixel rows, one run-length coded pass per colour present.
 */
#include "platform/graphics_encoders.hpp"

#include <algorithm>
#include <array>

#include "platform/cp437.hpp"

namespace vhq {
namespace {

constexpr int Cell = Framebuffer::CellSize;

// The colour of a cell or a span of pixels: the most frequent one that is not black, the lower
// colour on a tie; 0 when all are black.
class ColourCount {
 public:
  // The colour indexes counts_ directly, so it must be 0 to 15.
  void Add(int colour) { ++counts_[static_cast<size_t>(colour)]; }
  int Dominant() const {
    int best = 0;
    int bestCount = 0;
    // Starting at 1 leaves black out of the count, and the strict comparison keeps the lower
    // colour on a tie.
    for (size_t colour = 1; colour < counts_.size(); ++colour) {
      if (counts_[colour] > bestCount) {
        best = static_cast<int>(colour);
        bestCount = counts_[colour];
      }
    }
    return best;
  }

 private:
  std::array<int, 16> counts_{};
};

// Braille dots by column (0, 1) and row (0 to 3) of the 2 x 4 dot cell.
constexpr std::uint8_t BrailleDot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
constexpr char32_t BrailleBlank = 0x2800;

// Row and col are 1-based text cells; the cell's pixels start at ((col - 1) * Cell, (row - 1) *
// Cell).
PictureCell PixelCell(const Framebuffer& screen, int row, int col) {
  const int left = (col - 1) * Cell;
  const int top = (row - 1) * Cell;
  std::uint8_t dots = 0;
  ColourCount colours;
  for (int dy = 0; dy < Cell; ++dy) {
    for (int dx = 0; dx < Cell; ++dx) {
      const std::uint8_t pixel = screen.At(left + dx, top + dy);
      if (pixel == 0) continue;
      // Each dot covers 4 pixels across and 2 down: the pixel at dx 5, dy 3 lights
      // BrailleDot[1][1], 0x10.
      dots |= BrailleDot[dx / 4][dy / 2];
      // Counted as PC colours, so a lit two-colour pixel counts as 15.
      colours.Add(PcColourOf(screen, pixel));
    }
  }
  // A cell without a lit pixel becomes a plain blank rather than the empty braille pattern.
  if (dots == 0) return {U' ', 0};
  return {BrailleBlank + dots, static_cast<std::uint8_t>(colours.Dominant())};
}

// Sixel's repeat form "!count char" is used from four on, where it is no longer than the
// characters themselves; a count of 0 appends nothing.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += "!" + std::to_string(count) + sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// The source pixels [first, last] that target pixel `i` of `targetSize` covers.
std::pair<int, int> SourceSpan(int i, int targetSize, int sourceSize) {
  // The product is taken in long long so it cannot overflow. Shrinking 10 pixels to 4: i = 2 gives
  // 20 / 4 = 5 and 30 / 4 = 7, so [5, 6].
  const int first = static_cast<int>(static_cast<long long>(i) * sourceSize / targetSize);
  const int end = static_cast<int>(static_cast<long long>(i + 1) * sourceSize / targetSize);
  // When stretching, end - 1 can fall below first: i = 2, target 20, source 10 gives first 1, end
  // 1, so the span is [1, 1].
  return {first, std::max(first, end - 1)};
}

// The screen's rows 1 to `rows` scaled to `width` x `height`, as the screen's pixel values.
std::vector<std::uint8_t> Scaled(const Framebuffer& screen, int rows, int width, int height) {
  std::vector<std::pair<int, int>> columns(static_cast<size_t>(width));
  // Column spans are the same on every row, so they are worked out once.
  for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = SourceSpan(x, width, Framebuffer::Width);
  std::vector<std::uint8_t> scaled(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const auto [top, bottom] = SourceSpan(y, height, rows * Cell);
    for (int x = 0; x < width; ++x) {
      const auto [left, right] = columns[static_cast<size_t>(x)];
      ColourCount colours;
      for (int sy = top; sy <= bottom; ++sy) {
        // Raw pixel values are counted, and any non-black one wins over black: a 2 x 2 span with
        // three 0s and one 3 becomes 3.
        for (int sx = left; sx <= right; ++sx) colours.Add(screen.At(sx, sy));
      }
      scaled[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<std::uint8_t>(colours.Dominant());
    }
  }
  return scaled;
}

}  // namespace

int PcColourOf(const Framebuffer& screen, std::uint8_t pixel) {
  // In two-colour mode any lit pixel is white (15); otherwise the low four bits are the colour.
  if (screen.Mode() == GraphicsMode::TwoColour) return pixel != 0 ? 15 : 0;
  return pixel & 15;
}

std::vector<PictureCell> CharacterPictureOf(const Framebuffer& screen) {
  std::vector<PictureCell> picture;
  picture.reserve(static_cast<size_t>(Framebuffer::Rows) * Framebuffer::Cols);
  // Row by row, so cell (row, col) sits at (row - 1) * Cols + col - 1, the index
  // CharacterPictureFrame reads.
  for (int row = 1; row <= Framebuffer::Rows; ++row) {
    for (int col = 1; col <= Framebuffer::Cols; ++col) {
      const TextCell& text = screen.CellAt(row, col);
      if (text.written) {
        picture.push_back({Cp437ToUnicode(text.ch), static_cast<std::uint8_t>(PcColourOf(screen, text.colour))});
      } else {
        picture.push_back(PixelCell(screen, row, col));
      }
    }
  }
  return picture;
}

// Expects the full Rows x Cols picture that CharacterPictureOf makes.
std::string DumpCharacterPicture(const std::vector<PictureCell>& picture) {
  std::string text;
  std::string colours;
  for (int row = 0; row < Framebuffer::Rows; ++row) {
    const auto first = picture.begin() + row * Framebuffer::Cols;
    for (auto cell = first; cell != first + Framebuffer::Cols; ++cell) AppendUtf8(text, cell->glyph);
    text += '\n';
    for (auto cell = first; cell != first + Framebuffer::Cols;) {
      // A run ends at the first cell whose colour differs from the run's first cell, so a row all
      // in colour 7 gives "7:80".
      const auto runEnd = std::find_if(cell, first + Framebuffer::Cols,
                                       [cell](const PictureCell& other) { return other.colour != cell->colour; });
      if (cell != first) colours += ' ';
      colours += std::to_string(cell->colour) + ":" + std::to_string(runEnd - cell);
      cell = runEnd;
    }
    colours += '\n';
  }
  return text + "--\n" + colours;
}

FrameImage CharacterPictureFrame(const Framebuffer& screen, int firstRow, int lastRow) {
  const std::vector<PictureCell> picture = CharacterPictureOf(screen);
  FrameImage image;
  // Rows outside 1 to Rows are clamped away; rows not drawn keep the FrameImage's own cells.
  for (int row = std::max(firstRow, 1); row <= std::min(lastRow, Framebuffer::Rows); ++row) {
    for (int col = 1; col <= Framebuffer::Cols; ++col) {
      const PictureCell& cell = picture[static_cast<size_t>((row - 1) * Framebuffer::Cols + col - 1)];
      image.At(row, col) = FrameCell{cell.glyph, cell.colour, 0};
    }
  }
  return image;
}

std::string EncodeSixel(const Framebuffer& screen, int cellWidth, int cellHeight, int rows) {
  // Example: 24 rows of 10 x 20 pixel cells give an image 800 x 480; widths and heights below 1
  // count as 1.
  rows = std::clamp(rows, 1, Framebuffer::Rows);
  const int width = Framebuffer::Cols * std::max(cellWidth, 1);
  const int height = rows * std::max(cellHeight, 1);
  const std::vector<std::uint8_t> pixels = Scaled(screen, rows, width, height);
  const std::vector<Rgb> palette = screen.Palette();

  // Hides the cursor, homes it, opens the sixel string and gives a 1:1 pixel aspect and the image
  // size.
  std::string out = "\x1b[?25l\x1b[H\x1bPq\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (size_t i = 0; i < palette.size(); ++i) {
    // Components 0 to 255 become the percentages sixel colours use, rounded: 255 gives 100, 128
    // gives 50.
    const auto percent = [](std::uint8_t value) { return std::to_string((value * 100 + 127) / 255); };
    out += "#" + std::to_string(i) + ";2;" + percent(palette[i].r) + ";" + percent(palette[i].g) + ";" +
           percent(palette[i].b);
  }
  // Each band is six pixel rows; '-' moves down to the next band.
  for (int top = 0; top < height; top += 6) {
    if (top > 0) out += '-';
    bool firstColour = true;
    // Each colour draws its own pass over the band, and '$' returns to the band's left edge so the
    // passes overlay.
    for (size_t colour = 0; colour < palette.size(); ++colour) {
      std::string band;
      bool present = false;
      char run = 0;
      int runLength = 0;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int dy = 0; dy < 6 && top + dy < height; ++dy) {
          // The scaled pixels are compared with palette indexes directly; rows below the image's
          // bottom in the last band stay unset.
          if (pixels[static_cast<size_t>(top + dy) * static_cast<size_t>(width) + static_cast<size_t>(x)] == colour) {
            bits |= 1 << dy;
          }
        }
        present = present || bits != 0;
        // Bit dy stands for pixel row dy of the band; 63 ('?') is a sixel with no pixel set.
        const char sixel = static_cast<char>(63 + bits);
        if (sixel == run) {
          ++runLength;
          continue;
        }
        // On the first column run is 0 with length 0, which appends nothing.
        AppendRun(band, run, runLength);
        run = sixel;
        runLength = 1;
      }
      // A colour with no pixel in this band writes nothing at all, not even its colour selection.
      if (!present) continue;
      // Empty sixels at the end of a band draw nothing.
      if (run != 63) AppendRun(band, run, runLength);
      if (!firstColour) out += '$';
      out += "#" + std::to_string(colour) + band;
      firstColour = false;
    }
  }
  // The string terminator ends the sixel image.
  return out + "\x1b\\";
}

// Standard base64 with '=' padding: one byte gives two digits and "==", two bytes three digits and
// "=".
std::string Base64(std::string_view bytes) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    // Widened before the shift so the byte lands in bits 8 to 15 of the group.
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += Digits[(group >> 18) & 63];
    out += Digits[(group >> 12) & 63];
    out += left > 1 ? Digits[(group >> 6) & 63] : '=';
    out += left > 2 ? Digits[group & 63] : '=';
  }
  return out;
}

std::string EncodeKitty(std::string_view png, int cols, int rows) {
  // The protocol takes at most 4096 bytes of payload per escape sequence.
  constexpr size_t Chunk = 4096;
  const std::string payload = Base64(png);
  std::string out = "\x1b[?25l\x1b[H";
  // The second condition sends one escape even for an empty payload.
  for (size_t at = 0; at < payload.size() || at == 0; at += Chunk) {
    // m=1 tells the terminal another chunk follows: 10000 payload bytes go out at 0, 4096 and 8192
    // with m = 1, 1, 0.
    const bool more = at + Chunk < payload.size();
    out += "\x1b_G";
    // Image 1 replaces the picture shown before; C=1 keeps the cursor, so nothing scrolls, and
    // q=2 keeps the terminal's replies out of the keyboard input.
    if (at == 0) out += "a=T,f=100,i=1,c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",C=1,";
    out += "q=2,m=" + std::string(more ? "1" : "0") + ";" + payload.substr(at, Chunk) + "\x1b\\";
  }
  return out;
}

// Deletes image 1, the id EncodeKitty shows its picture under.
std::string KittyErase() { return "\x1b_Ga=d,d=I,i=1,q=2\x1b\\"; }

}  // namespace vhq
