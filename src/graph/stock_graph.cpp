#include "graph/stock_graph.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/stock_plot.hpp"
#include "core/typed_index.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/png_image.hpp"
#include "ui/ask.hpp"
#include "ui/lists.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

// The colour and graphics settings as the activity found them, put back when it ends, whichever
// way: a print-mode graph switches to monochrome for the rest of the activity only.
class SettingsKept {
 public:
  explicit SettingsKept(App& app) : app_(app), colorMode_(app.config.line[1]), adapter_(app.config.line[2]) {}
  ~SettingsKept() {
    app_.config.line[1] = colorMode_;
    app_.config.line[2] = adapter_;
  }
  SettingsKept(const SettingsKept&) = delete;
  SettingsKept& operator=(const SettingsKept&) = delete;

 private:
  App& app_;
  std::string colorMode_;
  std::string adapter_;
};

// The list and the question; nothing for a reply outside 1 to 30, which ends the activity.
std::optional<int> ChooseStock(App& app) {
  ScreenModel& screen = app.screen();
  ClearToBlack(app);
  UsePen(app, {10, 0});
  screen.WriteLine("Stocks on File");
  screen.WriteLine();
  StocksOnFileList(app, {11, 0}, " ");
  UsePen(app, AnswerPen);
  screen.WriteLine();
  return NearestIndex(AskNumber(app, "Enter stock number: "), 1, MaxSlots);
}

// "GRAPH07.PNG" for slot 7: named by the slot, never by the stock's name, which may hold any
// character.
std::string PictureFileName(int slot, std::string_view extension = ".PNG") {
  return (slot < 10 ? "GRAPH0" : "GRAPH") + std::to_string(slot) + std::string(extension);
}

// Writes the graph's picture; the reason it could not be written, if it could not.
std::optional<std::string> WritePicture(App& app, int slot, const Framebuffer& graph) {
  try {
    ReplaceFileDurably(app.dev.files, PictureFileName(slot), PictureFileName(slot, ".TMP"), EncodePng(ImageOf(graph)));
    return std::nullopt;
  } catch (const std::runtime_error& failure) {
    return std::string(failure.what());
  }
}

void ShowPictureNotWritten(App& app, int slot, const std::string& reason) {
  const std::string first = "The graph could not be written to " + PictureFileName(slot) + ":";
  ShowNotice(app, {first, "", std::string(reason).substr(0, 80)});
}

// Opens the graphics screen the settings name, draws the graph of `slot` and waits for a key.
// On the printer path the picture is written too; the reason it could not be, if it could not.
std::optional<std::string> ShowGraph(App& app, int slot, Output output) {
  ClearScreen(app);
  std::string& colorMode = app.config.line[1];
  std::string& adapter = app.config.line[2];
  if (app.config.Monochrome()) adapter = "0";
  GraphicsScreen& graphics = app.dev.graphics;
  Framebuffer* graph = &graphics.Open(adapter == "0" ? GraphicsMode::TwoColour : GraphicsMode::SixteenColour);
  if (adapter == "1") graph->SetColour(15);
  if (output == Output::Printer) {
    colorMode = "NO COLOR";
    graph = &graphics.Open(GraphicsMode::TwoColour);
    adapter = "0";
  }
  DrawStockGraph(*graph, app.data, slot, adapter == "1");
  std::optional<std::string> notWritten;
  if (output == Output::Printer) notWritten = WritePicture(app, slot, *graph);
  WaitForAnyKey(app);
  return notWritten;
}

bool AnotherGraph(App& app) {
  ClearScreen(app);
  UsePen(app, {13, 0});
  WriteAt(app, 12, 14, "Do you want to work with additional graphs ([Y]/N)");
  const std::string reply = AskText(app, Prompt{.at = {12, 65}, .pen = AnswerPen});
  return reply.empty() || IsYes(reply);
}

void GraphPasses(App& app, Output output) {
  const SettingsKept kept(app);
  const GraphicsSession session(app.dev.graphics);
  for (;;) {
    const std::optional<int> slot = ChooseStock(app);
    if (!slot) return;
    UsePen(app, {14, 0});
    std::optional<std::string> notWritten;
    if (app.data.StockTable[*slot] == ReservedSlotMark) {
      ShowNoStockNotice(app);
    } else {
      notWritten = ShowGraph(app, *slot, output);
    }
    app.dev.graphics.Close();
    if (notWritten) ShowPictureNotWritten(app, *slot, *notWritten);
    if (!AnotherGraph(app)) return;
  }
}

}  // namespace

void StockGraph(App& app, Output output) {
  RunArmed(app, TrapHandler::GraphicsTrap, [&] { GraphPasses(app, output); });
}

}  // namespace vhq
