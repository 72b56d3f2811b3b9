// The analysis on a full data set: every slot-week pair evaluated, and both pages of the weekly
// summary drawn, as the user sees them every week.
#include <benchmark/benchmark.h>

// GCC 12 at -O3 misreads a plain string assignment as an overlapping copy (its bug 105651);
// benchmarks are only ever built optimised.
#pragma GCC diagnostic ignored "-Wrestrict"

#include "analysis/weekly_summary.hpp"
#include "core/signals.hpp"
#include "fixtures/analysis_fixture.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

// All 30 slots named and quoted in all 60 weeks, so every evaluation runs all three stages.
void FillFullDataSet(DataSet& data) {
  testing::FillReportFixture(data);
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    if (data.StockTable[slot].empty()) {
      std::string name = "STOCK";
      name.append(std::to_string(slot));
      testing::PutStock(data, slot, name,
                        [slot](int w) { return 10.0f + static_cast<float>((w * 7 + slot * 3) % 11) / 8.0f; });
    }
  }
}

void BM_EvaluateAllSlotWeeks(benchmark::State& state) {
  DataSet data;
  FillFullDataSet(data);
  for (auto _ : state) {
    for (int slot = 1; slot <= MaxSlots; ++slot) {
      for (int week = 1; week <= MaxWeeks; ++week) {
        benchmark::DoNotOptimize(
            EvaluateSignals(data.QuoteGrid, data.StockTable[slot], slot, static_cast<float>(week), false));
      }
    }
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(MaxSlots * MaxWeeks), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateAllSlotWeeks);

// The same evaluations, every week of a slot at once, as the stock summaries take them.
void BM_EvaluateAllSlotWeeksBySlot(benchmark::State& state) {
  DataSet data;
  FillFullDataSet(data);
  for (auto _ : state) {
    for (int slot = 1; slot <= MaxSlots; ++slot) {
      benchmark::DoNotOptimize(EvaluateSignalsOfAllWeeks(data.QuoteGrid, data.StockTable[slot], slot, false));
    }
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(MaxSlots * MaxWeeks), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateAllSlotWeeksBySlot);

void BM_WeeklySummaryBothPages(benchmark::State& state) {
  testing::ScriptedApp s;
  s.UseColorMode("COLOR");
  FillFullDataSet(s.app.data);
  for (auto _ : state) {
    // The week, then a key for each page.
    s.keys.TypeLine("60");
    s.keys.Press(Key::Char(' '));
    s.keys.Press(Key::Char(' '));
    WeeklySummary(s.app, Output::Screen);
    benchmark::DoNotOptimize(s.screen.At(6, 1));
  }
}
BENCHMARK(BM_WeeklySummaryBothPages);

}  // namespace
}  // namespace vhq
