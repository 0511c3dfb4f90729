// Properties and fingerprints over all 2^24 colours: seconds, not milliseconds.

#include <gtest/gtest.h>

#include "colour/BaseGraphics.h"
#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"
#include "filters/LimitColorRangeFilter.h"
#include "colour/DichromatSimulatorCash.h"
#include "TestPictures.h"

namespace hv {
namespace {

using namespace hv::test;

// Every colour survives the way to HSL and back, and to HSV and back: the
// round trip exercises every branch and every rounding of both pairs.
TEST(BaseGraphics, AllColoursRoundTrip) {
  int HslFailures = 0;
  int HsvFailures = 0;
  for (std::uint32_t c = 0; c < (1u << 24); ++c) {
    const TPixel24 P = UnpackPixel(c);
    HslFailures += !(HSLToRGB(RGBToHSL(P)) == P);
    HsvFailures += !(HSVToRGB(RGBToHSV(P)) == P);
  }
  EXPECT_EQ(HslFailures, 0);
  EXPECT_EQ(HsvFailures, 0);
}

// Fingerprints of every colour through the filters. Later speed work must
// keep every output pixel; these catch a single changed one.
TEST(Filters, AllColoursFingerprints) {
  const TBitmap24 Colours = AllColours();
  struct Case {
    float Shift;
    std::uint64_t Expected;
  } HueCases[] = {
      {0.0f, 10744660502010643331ull},  // identity: the round trip keeps every colour
      {0.5f, 17835608684480925571ull},
      {1.0f / 3, 13847294484364702595ull},
      {-0.25f, 800852878222947679ull},
      {0.1f, 11560077432476844813ull},
      {1.75f, 5973343254313114278ull},
  };
  THueShiftFilter Hue;
  for (const auto& C : HueCases) {
    Hue.SetHueShift(C.Shift);
    const std::uint64_t Got = Digest(Converted(Hue, Colours));
    EXPECT_EQ(Got, C.Expected) << "hue shift " << C.Shift << " digest " << Got;
  }
  TContrastFilter Contrast;
  const std::uint64_t ContrastExpected[] = {4171071766174034043ull, 4489701241980167763ull};
  for (int Type : {0, 1}) {
    Contrast.SetContrastCorrectType(static_cast<std::uint8_t>(Type));
    const std::uint64_t Got = Digest(Converted(Contrast, Colours));
    EXPECT_EQ(Got, ContrastExpected[Type]) << "contrast " << Type << " digest " << Got;
  }
}

TEST(Filters, AllColoursThroughColourRanges) {
  const TBitmap24 Colours = AllColours();
  // The custom filter, then its range with each conversion and both
  // outside styles, then two overlapping wrapping items.
  auto Custom = MakeCustomFilter();
  EXPECT_EQ(Digest(Converted(*Custom, Colours)), 9867893644553331096ull) << "custom";
  TColorRangeDataSet& Data = Custom->DataSet();
  Data.SetInnerCircleBrushStyle(orsLetThrough);
  const std::uint64_t TypeExpected[] = {3579684405537766860ull, 125006189371277230ull, 3431073773451576978ull};
  for (std::uint8_t Type : {ctFill, ctInvertHue, ctGreyscale}) {
    Data.Items(0).SetConvertType(Type);
    const std::uint64_t Got = Digest(Converted(*Custom, Colours));
    EXPECT_EQ(Got, TypeExpected[Type]) << "type " << int(Type) << " digest " << Got;
  }
  auto& Green = Data.Add();
  Green.SetStartAngle(60);
  Green.SetEndAngle(350);
  Green.SetSaturationLowerLimit(0.05f);
  Green.SetConvertType(ctInvertHue);
  Data.SetInnerCircleBrushStyle(orsFill);
  Data.SetInnerCircleBrushColor(0x808080);
  const std::uint64_t Got = Digest(Converted(*Custom, Colours));
  EXPECT_EQ(Got, 15726688607812540141ull) << "overlapping digest " << Got;
}

TBitmap24 Simulated(const TDichromatSimulator& Sim, const TBitmap24& Src, bool Direct) {
  TBitmap24 Out(Src.Width(), Src.Height());
  for (int y = 0; y < Src.Height(); ++y)
    for (int x = 0; x < Src.Width(); ++x)
      Out.Pixel(x, y) = Direct ? Sim.TDichromatSimulator::Simulate(Src.Pixel(x, y)) : Sim.Simulate(Src.Pixel(x, y));
  return Out;
}

TEST(Simulation, AllColoursFingerprints) {
  const TBitmap24 Colours = AllColours();
  TDichromatSimulatorCash Cache;
  const std::uint64_t Expected[3][2] = {{1460560249184553731ull, 9062897374139256780ull},
                                        {12545989798279671619ull, 4143998310375187656ull},
                                        {17905875361178693187ull, 14885933427972358581ull}};
  for (std::uint8_t Type : {cbProtan, cbDeutan, cbTritan}) {
    Cache.SetColorBlindType(Type);
    for (int Direct = 0; Direct < 2; ++Direct) {
      const std::uint64_t Got = Digest(Simulated(Cache, Colours, Direct));
      EXPECT_EQ(Got, Expected[Type][Direct]) << "type " << int(Type) << (Direct ? " direct" : " cached") << " digest " << Got;
    }
  }
}

TEST(Simulation, FullTableIsTheDirectSimulation) {
  const TBitmap24 Colours = AllColours();
  TDichromatSimulatorCash Cache;
  Cache.SetBits(9);
  EXPECT_EQ(Cache.Bits(), 8);
  Cache.SetColorBlindType(cbDeutan);
  EXPECT_EQ(Digest(Simulated(Cache, Colours, false)), Digest(Simulated(Cache, Colours, true)));
}

}  // namespace
}  // namespace hv
