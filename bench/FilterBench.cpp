#include <benchmark/benchmark.h>

#include <random>

#include "colour/BaseGraphics.h"
#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"

namespace {

using namespace hv;

// A screen-like picture: flat areas, gradients and noise, deterministic.
TBitmap24 ScreenLike(int W, int H) {
  TBitmap24 B(W, H);
  std::mt19937 Rng(12345);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TPixel24& P = B.Pixel(x, y);
      if ((x / 64 + y / 64) % 3 == 0)
        P = TPixel24{255, 255, 255};
      else if ((x / 64 + y / 64) % 3 == 1)
        P = TPixel24{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y)};
      else
        P = UnpackPixel(Rng() & 0xFFFFFF);
    }
  return B;
}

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

#define HV_SCREEN_SIZES ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ContrastLevelStretch) HV_SCREEN_SIZES;
BENCHMARK(BM_ContrastLumaEqualisation) HV_SCREEN_SIZES;
BENCHMARK(BM_HueShift) HV_SCREEN_SIZES;

}  // namespace
