// The stock graph: drawing it into the framebuffer, and each way of showing it in a terminal
// (characters, sixel, kitty's PNG), side by side for comparison.
#include <benchmark/benchmark.h>

#include "core/stock_plot.hpp"
#include "fixtures/graph_fixture.hpp"
#include "platform/graphics_encoders.hpp"
#include "platform/png_image.hpp"
#include "platform/renderer.hpp"

namespace vhq {
namespace {

// Draws the graph once from the fixture data. The three display benchmarks then time only their
// own encoding, not the drawing.
Framebuffer FixtureGraph() {
  DataSet data;
  testing::FillGraphFixture(data);
  Framebuffer screen;
  DrawStockGraph(screen, data, testing::GraphSlot, true);
  return screen;
}

// The data is filled once, outside the timed loop. Each iteration draws into a fresh Framebuffer,
// so the time includes building the screen. DoNotOptimize and ClobberMemory keep the compiler from
// discarding the unused drawing.
void BM_DrawStockGraph(benchmark::State& state) {
  DataSet data;
  testing::FillGraphFixture(data);
  for (auto _ : state) {
    Framebuffer screen;
    DrawStockGraph(screen, data, testing::GraphSlot, true);
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawStockGraph);

void BM_CharacterPicture(benchmark::State& state) {
  const Framebuffer screen = FixtureGraph();
  FrameWriter writer(TerminalCapsFor("xterm-256color"));
  for (auto _ : state) {
    // Forget runs before every frame so that each iteration starts the writer from the same state.
    writer.Forget();
    benchmark::DoNotOptimize(writer.Frame(CharacterPictureFrame(screen)));
  }
}
BENCHMARK(BM_CharacterPicture);

void BM_Sixel(benchmark::State& state) {
  const Framebuffer screen = FixtureGraph();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSixel(screen, 10, 20, 24));
}
BENCHMARK(BM_Sixel);

void BM_KittyPng(benchmark::State& state) {
  const Framebuffer screen = FixtureGraph();
  // The PNG encoding sits inside the loop, so this figure covers converting the framebuffer to an
  // image and compressing it as well as the kitty wrapping.
  for (auto _ : state) benchmark::DoNotOptimize(EncodeKitty(EncodePng(ImageOf(screen)), 80, 25));
}
BENCHMARK(BM_KittyPng);

}  // namespace
}  // namespace vhq
