#include <benchmark/benchmark.h>

#include "colour/DichromatSimulatorCash.h"
#include "radar/CBBlockChecker.h"
#include "radar/RadarScan.h"
#include "BenchPictures.h"

namespace {

using namespace hv;

void BM_CacheBuild(benchmark::State& State) {
  for (auto _ : State) {
    TDichromatSimulatorCash Cache;
    benchmark::DoNotOptimize(&Cache);
  }
}
BENCHMARK(BM_CacheBuild)->Unit(benchmark::kMillisecond);

void Simulate(benchmark::State& State, bool Direct) {
  const TBitmap24 Src = bench::ScreenLike(512, 512);
  TBitmap24 Dst(512, 512);
  TDichromatSimulatorCash Sim;
  Sim.SetColorBlindType(cbDeutan);
  for (auto _ : State) {
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        Dst.Pixel(x, y) = Direct ? Sim.TDichromatSimulator::Simulate(Src.Pixel(x, y)) : Sim.Simulate(Src.Pixel(x, y));
    benchmark::DoNotOptimize(Dst.Bits());
  }
  State.counters["per_pixel"] =
      benchmark::Counter(512.0 * 512, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_SimulateDirect(benchmark::State& State) { Simulate(State, true); }
void BM_SimulateCached(benchmark::State& State) { Simulate(State, false); }
BENCHMARK(BM_SimulateDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateCached)->Unit(benchmark::kMillisecond);

// One 32 x 32 block: capture from a picture, simulate, method 008.
void BM_Method008PerBlock(benchmark::State& State) {
  const TBitmap24 Picture = bench::ScreenLike(256, 256);
  TBitmapBlockSource Source(Picture);
  TCBBlockChecker Checker;
  Checker.AddAllMethods();
  Checker.Simulator().SetColorBlindType(cbDeutan);
  Checker.SetBlockSource(&Source);
  int Block = 0;
  for (auto _ : State) {
    Checker.CaptureScreenBlock(Block % 8, (Block / 8) % 8);
    Checker.SimulateBlock();
    benchmark::DoNotOptimize(Checker.CheckBlock(7));
    ++Block;
  }
}
BENCHMARK(BM_Method008PerBlock)->Unit(benchmark::kMicrosecond);

// A whole radar pass over a 1920 x 1080 screen (60 x 33 blocks), without the
// radar's pauses.
void BM_RadarPass1080p(benchmark::State& State) {
  const TBitmap24 Screen = bench::ScreenLike(1920, 1080);
  TCBBlockChecker Checker;
  Checker.AddAllMethods();
  for (auto _ : State) benchmark::DoNotOptimize(ScanPicture(Checker, Screen, cbDeutan, 1.0f, 7));
}
BENCHMARK(BM_RadarPass1080p)->Unit(benchmark::kMillisecond);

}  // namespace
