#include <benchmark/benchmark.h>

#include "colour/BaseGraphics.h"
#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"
#include "filters/LimitColorRangeFilter.h"
#include "BenchPictures.h"

namespace {

using namespace hv;

using bench::ScreenLike;

void RunFilter(benchmark::State& State, TCustomFilter& Filter) {
  const int W = static_cast<int>(State.range(0));
  const int H = static_cast<int>(State.range(1));
  const TBitmap24 Src = ScreenLike(W, H);
  TBitmap24 Dst(W, H);
  for (auto _ : State) {
    Filter.Convert(Src, Dst);
    benchmark::DoNotOptimize(Dst.Bits());
  }
  State.SetItemsProcessed(State.iterations() * W * H);
  // Time per pixel: the figure to hold against a plain lookup-table pass.
  State.counters["per_pixel"] =
      benchmark::Counter(static_cast<double>(W) * H, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ContrastLevelStretch(benchmark::State& State) {
  TContrastFilter F;
  RunFilter(State, F);
}
void BM_ContrastLumaEqualisation(benchmark::State& State) {
  TContrastFilter F;
  F.SetContrastCorrectType(1);
  RunFilter(State, F);
}
void BM_HueShift(benchmark::State& State) {
  THueShiftFilter F;
  F.SetHueShift(0.25f);
  RunFilter(State, F);
}

void BM_CustomFilter(benchmark::State& State) {
  auto F = MakeCustomFilter();
  RunFilter(State, *F);
}

#define HV_SCREEN_SIZES ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ContrastLevelStretch) HV_SCREEN_SIZES;
BENCHMARK(BM_ContrastLumaEqualisation) HV_SCREEN_SIZES;
BENCHMARK(BM_HueShift) HV_SCREEN_SIZES;
BENCHMARK(BM_CustomFilter) HV_SCREEN_SIZES;

}  // namespace
