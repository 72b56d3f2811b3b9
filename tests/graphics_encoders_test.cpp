/*
 * Tests the ways the graphics screen is shown on a terminal and saved. It covers the Braille
 * character picture and its replay through a terminal emulator, Sixel and kitty image encodings,
 * base64, and palette PNG. It also tests how terminal probe replies and settings choose between
 * these. Most tests draw the fixture stock graph through FixtureGraph and compare against golden
 * files.
 */
#include "platform/graphics_encoders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/stock_plot.hpp"
#include "fixtures/graph_fixture.hpp"
#include "golden.hpp"
#include "platform/graphics_probe.hpp"
#include "platform/png_image.hpp"
#include "platform/renderer.hpp"
#include "platform/terminal.hpp"
#include "support/terminal_emulator.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenFile;

Framebuffer FixtureGraph(GraphicsMode mode, bool coloured) {
  DataSet data;
  testing::FillGraphFixture(data);
  Framebuffer screen(mode);
  DrawStockGraph(screen, data, testing::GraphSlot, coloured);
  return screen;
}

// The picture is stored row by row with 1-based row and column. With Framebuffer::Cols at 80, row
// 25, column 80 is index 24 × 80 + 79 = 1999.
PictureCell CellOf(const std::vector<PictureCell>& picture, int row, int col) {
  return picture[static_cast<size_t>((row - 1) * Framebuffer::Cols + col - 1)];
}

TEST(CharacterPicture, TextShowsAsItselfPixelsAsBrailleInTheirMostFrequentColour) {
  Framebuffer screen;
  screen.SetColour(12);
  screen.WriteAt(1, 1, "A");
  screen.SetPixel(8, 0);  // row 1, column 2: the top left dot
  screen.SetColour(10);
  screen.Line(16, 7, 18, 7);  // column 3: the bottom left dot, three pixels in 10
  screen.SetColour(9);
  screen.Line(20, 6, 21, 6);  // and the bottom right dot, two in 9
  const std::vector<PictureCell> picture = CharacterPictureOf(screen);
  // A text cell keeps its character and the colour it was written in.
  EXPECT_EQ(CellOf(picture, 1, 1), (PictureCell{U'A', 12}));
  EXPECT_EQ(CellOf(picture, 1, 2), (PictureCell{U'\u2801', 12}));
  // The bottom left dot is 0x40 and the bottom right is 0x80, which gives U+28C0. Colour 10 covers
  // three of the five pixels against two for colour 9, so 10 wins.
  EXPECT_EQ(CellOf(picture, 1, 3), (PictureCell{U'\u28C0', 10}));
  // A cell with nothing drawn is a blank in colour 0.
  EXPECT_EQ(CellOf(picture, 1, 4), (PictureCell{U' ', 0}));

  Framebuffer two(GraphicsMode::TwoColour);
  two.SetPixel(639, 199);
  // In two-colour mode a set pixel shows as colour 15. The last pixel (639, 199) falls in the
  // bottom right dot of the last cell.
  EXPECT_EQ(CellOf(CharacterPictureOf(two), 25, 80), (PictureCell{U'\u2880', 15}));
}

TEST(CharacterPicture, OfTheFixtureGraph) {
  ExpectGoldenFile(DumpCharacterPicture(CharacterPictureOf(FixtureGraph(GraphicsMode::SixteenColour, true))),
                   "graph_picture.txt");
}

std::string Describe(const testing::EmulatedCell& cell) {
  return "U+" + std::to_string(static_cast<unsigned>(cell.ch)) + " in " + std::to_string(cell.pen.fg) + "/" +
         std::to_string(cell.pen.bg) + (cell.pen.bold ? " bold" : "");
}

TEST(CharacterPicture, RendererBytesReplayEveryCellInTheScreensColours) {
  const Framebuffer screen = FixtureGraph(GraphicsMode::SixteenColour, true);
  const std::vector<PictureCell> picture = CharacterPictureOf(screen);
  for (const char* term : {"xterm-256color", "xterm"}) {
    const TerminalCaps caps = TerminalCapsFor(term);
    FrameWriter writer(caps);
    testing::TerminalEmulator terminal;
    // The text screen drawn before, then the picture over it, as the terminal shows the graph.
    ScreenModel text;
    text.SetColor(14, 1);
    // The 2000 characters fill the 80 × 25 text screen, so any cell the picture frame fails to
    // redraw still shows this text and fails the comparison.
    text.Write(std::string(2000, '\xb1'));
    terminal.Feed(writer.Frame(text));
    writer.Forget();
    terminal.Feed(writer.Frame(CharacterPictureFrame(screen)));
    // Unknown counts the sequences the emulator could not interpret; there must be none.
    EXPECT_EQ(terminal.Unknown(), 0) << term;
    EXPECT_FALSE(terminal.CursorVisible()) << term;
    // Reporting stops after five wrong cells per terminal, which keeps the failure output short.
    int wrong = 0;
    for (int row = 1; row <= Framebuffer::Rows && wrong < 5; ++row) {
      for (int col = 1; col <= Framebuffer::Cols && wrong < 5; ++col) {
        const PictureCell& cell = CellOf(picture, row, col);
        // The same colours the rest of the screen gets on this terminal.
        const CellStyle style = StyleForColors(cell.colour, 0, caps.colors);
        // A style marked hidden must show a blank instead of the glyph.
        const testing::EmulatedCell want{style.hidden ? U' ' : cell.glyph,
                                         testing::EmulatedPen{style.fg, style.bg, style.bold}};
        const testing::EmulatedCell& got = terminal.At(row - 1, col - 1);
        if (!testing::LookAlike(got, want)) {
          ADD_FAILURE() << term << ": row " << row << ", column " << col << " shows " << Describe(got) << ", not "
                        << Describe(want);
          ++wrong;
        }
      }
    }
  }
}

TEST(Sixel, OfTheFixtureGraph) {
  ExpectGoldenFile(EncodeSixel(FixtureGraph(GraphicsMode::SixteenColour, true), 10, 20, 24), "graph.sixel");
}

TEST(Sixel, AThinLineSurvivesShrinking) {
  Framebuffer screen;
  screen.SetColour(12);
  screen.Line(0, 101, 639, 101);
  const std::string bytes = EncodeSixel(screen, 4, 4, 25);  // half the pixels each way
  // The raster attributes give the halved size: 640 × 200 becomes 320 × 100.
  EXPECT_NE(bytes.find("\"1;1;320;100"), std::string::npos);
  // Row 50 of the image is the fifth row of its band: "#12", then 320 sixels of its third bit (63 + 4).
  EXPECT_NE(bytes.find("#12!320C"), std::string::npos);
}

TEST(Kitty, OfTheFixtureGraph) {
  const Framebuffer screen = FixtureGraph(GraphicsMode::TwoColour, false);
  ExpectGoldenFile(EncodeKitty(EncodePng(ImageOf(screen)), 80, 25), "graph.kitty");
}

TEST(Kitty, LongImagesGoInChunksTheLastEndingTheTransfer) {
  // The 4000 bytes make 1334 base64 groups of 4 characters, 5336 in all. That fills a
  // 4096-character first chunk and a 1240-character second one.
  const std::string png(4000, 'x');  // 5336 characters of base64: two chunks
  const std::string bytes = EncodeKitty(png, 80, 25);
  const size_t second = bytes.find("\x1b_Gq=2,m=0;");
  ASSERT_NE(second, std::string::npos);
  // The first chunk carries the transfer keys and m=1, meaning more chunks follow.
  EXPECT_EQ(bytes.find("\x1b_Ga=T,f=100,i=1,c=80,r=25,C=1,q=2,m=1;"), 9u);
  // The last chunk is the 11-byte header "\x1b_Gq=2,m=0;", then 5336 − 4096 = 1240 payload
  // characters, then the 2-byte terminator.
  EXPECT_EQ(bytes.size() - second, 11 + (5336 - 4096) + 2);
}

TEST(Base64, PadsTheLastGroup) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // The bytes ff fe fd encode to "//79". The single fc left over encodes to "/A" plus two padding
  // characters.
  EXPECT_EQ(Base64("\xff\xfe\xfd\xfc"), "//79/A==");
}

TEST(Png, PaletteImagesAtTheSmallestDepthAndBack) {
  for (GraphicsMode mode : {GraphicsMode::TwoColour, GraphicsMode::SixteenColour}) {
    const IndexedImage image = ImageOf(FixtureGraph(mode, mode == GraphicsMode::SixteenColour));
    const std::string png = EncodePng(image);
    ASSERT_GT(png.size(), 33u);
    // A PNG has an 8-byte signature, then the IHDR length, type, width and height of 4 bytes each,
    // so the bit depth is byte 24 and the colour type byte 25. Two colours fit in 1 bit and
    // sixteen in 4 bits.
    EXPECT_EQ(png[24], mode == GraphicsMode::TwoColour ? 1 : 4);  // the bit depth in the header
    EXPECT_EQ(png[25], 3);                                        // a palette image
    EXPECT_EQ(DecodePng(png), ColoursOf(image));
  }
  EXPECT_FALSE(DecodePng("not a picture"));
  // A pixel index of 2 in a two-entry palette is refused with an exception.
  EXPECT_THROW(EncodePng(IndexedImage{2, 1, {0, 2}, {{0, 0, 0}, {9, 9, 9}}}), std::runtime_error);
}

TEST(GraphicsProbe, RepliesChooseThePicture) {
  struct Case {
    std::string replies;
    bool attributesSeen;
    PictureKind kind;
  };
  // A kitty OK reply picks Kitty. Sixel support in the attributes also needs a reported cell size.
  // An unfinished attributes reply, or no reply at all, leaves only characters.
  const Case cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, PictureKind::Kitty},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[6;20;10t\x1b[?63;1;4;22c", true, PictureKind::Sixel},
      {"\x1b[?63;1;4;22c", true, PictureKind::Characters},  // sixel, but no cell size told
      {"\x1b[6;20;10t\x1b[?1;2c", true, PictureKind::Characters},
      {"a\x1b[6;16;8t\x1b[?62;4", false, PictureKind::Characters},  // still arriving
      {"", false, PictureKind::Characters},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ProbeReplies replies = ReadProbeReplies(cases[i].replies);
    EXPECT_EQ(replies.attributesSeen, cases[i].attributesSeen) << "case " << i;
    EXPECT_EQ(ChoosePictureKind(replies), cases[i].kind) << "case " << i;
  }
  const ProbeReplies sized = ReadProbeReplies("\x1b[6;20;10t");
  // In the reply "6;20;10t", 20 is the cell height and 10 the cell width.
  EXPECT_EQ(sized.cellWidth, 10);
  EXPECT_EQ(sized.cellHeight, 20);
}

TEST(GraphicsProbe, SettingAndMultiplexers) {
  EXPECT_EQ(PictureKindSetting("braille"), PictureKind::Characters);
  EXPECT_EQ(PictureKindSetting("sixel"), PictureKind::Sixel);
  EXPECT_EQ(PictureKindSetting("kitty"), PictureKind::Kitty);
  // The setting is case-sensitive, and an unset value (null) gives no choice.
  EXPECT_EQ(PictureKindSetting("Kitty"), std::nullopt);
  EXPECT_EQ(PictureKindSetting(nullptr), std::nullopt);
  // A non-empty first argument counts as inside a multiplexer, as does a terminal name such as
  // screen.xterm-256color or tmux-256color. The name xterm-kitty alone does not.
  EXPECT_TRUE(InsideMultiplexer("/tmp/tmux-0/default,1,0", "xterm-256color"));
  EXPECT_TRUE(InsideMultiplexer(nullptr, "screen.xterm-256color"));
  EXPECT_TRUE(InsideMultiplexer("", "tmux-256color"));
  EXPECT_FALSE(InsideMultiplexer("", "xterm-kitty"));
}

}  // namespace
}  // namespace vhq
