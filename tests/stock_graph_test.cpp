// The stock graph: the stock choice, the graph pixel for pixel in colour and in two colours, the
// picture file of the printer path, the settings it changes and restores, and its failures.
#include "graph/stock_graph.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/graph_fixture.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "platform/png_image.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenImage;
using testing::ExpectGoldenScreen;
using testing::GraphSlot;
using testing::ScriptedApp;

constexpr const char* Question = "Do you want to work with additional graphs ([Y]/N)";

class StockGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings("COLOR", "1"); }
  void Settings(const std::string& colorMode, const std::string& adapter) {
    s.UseColorMode(colorMode);
    s.app.config.line[2] = adapter;
    testing::FillGraphFixture(s.app.data);
  }
  // The graph of slot 7, a key, then `answer` to the closing question.
  void OneGraph(const char* answer) {
    s.keys.TypeLine("7");
    s.keys.Press(Key::Char(' '));
    s.keys.TypeLine(answer);
  }
  void ExpectSettings(const std::string& colorMode, const std::string& adapter) {
    EXPECT_EQ(s.app.config.ColorMode(), colorMode);
    EXPECT_EQ(s.app.config.GraphicsAdapter(), adapter);
  }
  ScriptedApp s;
};

TEST_F(StockGraphTest, RepliesOutsideTheSlotsLeaveAtOnce) {
  for (const char* reply : {"0", "31", "-2", "", "0.4"}) {
    s.keys.TypeLine(reply);
    StockGraph(s.app, Output::Screen);
    EXPECT_TRUE(s.graphics.opened.empty()) << reply;
    EXPECT_EQ(s.app.ErrorTrap, TrapHandler::GraphicsTrap);
  }
  ExpectGoldenScreen(s.screen, "graph_stock_choice");
}

TEST_F(StockGraphTest, ViewShowsTheColourGraphThenTheClosingQuestion) {
  OneGraph("N");
  StockGraph(s.app, Output::Screen);
  ASSERT_EQ(s.graphics.opened, std::vector<GraphicsMode>{GraphicsMode::SixteenColour});
  ASSERT_EQ(s.graphics.shown.size(), 1u);
  EXPECT_FALSE(s.graphics.IsOpen());
  ExpectGoldenImage(ImageOf(s.graphics.shown[0]), "graph_colour");
  EXPECT_EQ(s.Row(12), std::string(13, ' ') + Question + " N");
  EXPECT_EQ(s.screen.At(12, 14).fg, 13);
  EXPECT_TRUE(s.files.All().empty());  // viewing writes no picture
}

TEST_F(StockGraphTest, PrintDrawsTwoColoursWritesThePictureAndStaysMonochromeForTheActivity) {
  OneGraph("");  // Enter: another graph
  s.keys.TypeLine("0");
  StockGraph(s.app, Output::Printer);
  ASSERT_EQ(s.graphics.opened, (std::vector<GraphicsMode>{GraphicsMode::SixteenColour, GraphicsMode::TwoColour}));
  const Framebuffer& graph = s.graphics.shown.back();
  ExpectGoldenImage(ImageOf(graph), "graph_two_colour");
  const std::optional<RgbImage> picture = DecodePng(s.files.All().at("GRAPH07.PNG"));
  EXPECT_EQ(picture, ColoursOf(ImageOf(graph)));
  // The second pass's list in bright white, as under "NO COLOR"; the settings back afterwards.
  EXPECT_EQ(s.Row(1), "Stocks on File");
  EXPECT_EQ(s.screen.At(1, 1).fg, 15);
  EXPECT_EQ(s.screen.At(3, 5).fg, 15);
  ExpectSettings("COLOR", "1");
}

TEST_F(StockGraphTest, NoColorUsesTheTwoColourScreenAndKeepsTheAdapterSetting) {
  Settings("NO COLOR", "1");
  OneGraph("n");
  StockGraph(s.app, Output::Screen);
  ASSERT_EQ(s.graphics.opened, std::vector<GraphicsMode>{GraphicsMode::TwoColour});
  ExpectGoldenImage(ImageOf(s.graphics.shown[0]), "graph_two_colour");
  EXPECT_EQ(s.screen.At(12, 14).fg, 15);
  ExpectSettings("NO COLOR", "1");
}

TEST_F(StockGraphTest, AnAdapterOtherThanOneDrawsSixteenColoursInOne) {
  Settings("COLOR", "2");
  OneGraph("N");
  StockGraph(s.app, Output::Screen);
  ASSERT_EQ(s.graphics.opened, std::vector<GraphicsMode>{GraphicsMode::SixteenColour});
  for (std::uint8_t pixel : s.graphics.shown[0].Pixels()) ASSERT_TRUE(pixel == 0 || pixel == 15);
}

TEST_F(StockGraphTest, AReservedSlotHoldsNoGraph) {
  s.keys.TypeLine("5");
  EXPECT_THROW(StockGraph(s.app, Output::Screen), ProgramEnd);  // the keys end at the notice
  EXPECT_EQ(s.Row(21), "This selection holds no stock or data.");
  EXPECT_EQ(s.screen.At(21, 1).fg, 14);
  EXPECT_TRUE(s.graphics.opened.empty());
}

TEST_F(StockGraphTest, APictureThatCannotBeWrittenIsShownAndTheActivityGoesOn) {
  // A write that fails half-way leaves the picture of an earlier graph whole.
  s.files.Put("GRAPH07.PNG", "an earlier picture");
  s.files.FailOn(FileOp::Write, "GRAPH07.TMP");
  s.keys.TypeLine("7");
  s.keys.Press(Key::Char(' '));
  EXPECT_THROW(StockGraph(s.app, Output::Printer), ProgramEnd);  // the keys end at the notice
  EXPECT_EQ(s.Row(8), "The graph could not be written to GRAPH07.PNG:");
  EXPECT_EQ(s.Row(23), std::string(26, ' ') + "Press any key to continue");
  EXPECT_FALSE(s.graphics.IsOpen());
  ExpectSettings("COLOR", "1");
  EXPECT_EQ(s.files.All().at("GRAPH07.PNG"), "an earlier picture");
  EXPECT_EQ(s.files.All().count("GRAPH07.TMP"), 0u);

  s.keys.TypeLine("7");
  s.keys.Press(Key::Char(' '));  // the graph
  s.keys.Press(Key::Char(' '));  // the notice
  s.keys.TypeLine("N");
  StockGraph(s.app, Output::Printer);
  EXPECT_EQ(s.Row(12), std::string(13, ' ') + Question + " N");
}

TEST_F(StockGraphTest, AGraphicsScreenThatCannotBeShownGivesTheGraphicsNotice) {
  Settings("NO COLOR", "1");
  s.graphics.failToOpen = true;
  s.keys.TypeLine("7");
  s.keys.Press(Key::Char(' '));
  StockGraph(s.app, Output::Screen);
  EXPECT_EQ(s.Row(8), "An error has occurred!  It seems that your display adapter does not support");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
  ExpectSettings("NO COLOR", "1");
}

}  // namespace
}  // namespace vhq
