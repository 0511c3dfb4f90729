// The fast conversions against the plain per-pixel rule on all 2^24 colours.

#include <gtest/gtest.h>

#include <cstring>

#include "TestPictures.h"
#include "colour/QuickHsl.h"
#include "filters/HueShiftFilter.h"
#include "filters/LimitColorRangeFilter.h"
#include "filters/ParallelConvert.h"

namespace hv {
namespace {

using namespace hv::test;

TEST(QuickHslAllColours, RGBToHSLGivesTheSameSingles) {
  int Wrong = 0;
  for (std::uint32_t c = 0; c < (1u << 24); ++c) {
    const TPixel24 P = UnpackPixel(c);
    const THSLColor A = RGBToHSLQuick(P), B = RGBToHSL(P);
    Wrong += std::memcmp(&A, &B, sizeof A) != 0;
  }
  EXPECT_EQ(Wrong, 0);
}

int CountDifferences(const TBitmap24& Colours, const TBitmap24& Fast, TPixel24 (*Plain)(TPixel24, const void*),
                     const void* Context) {
  int Wrong = 0;
  for (int y = 0; y < Colours.Height(); ++y)
    for (int x = 0; x < Colours.Width(); ++x) Wrong += !(Fast.Pixel(x, y) == Plain(Colours.Pixel(x, y), Context));
  return Wrong;
}

TEST(QuickHslAllColours, HueShiftFilterIsThePlainRule) {
  const TBitmap24 Colours = AllColours();
  THueShiftFilter F;
  for (float Shift : {0.166666666666667f, -0.166666666666667f, 0.25f, 0.5f, 1.0f / 3, 0.1f, -1.3f}) {
    F.SetHueShift(Shift);
    TBitmap24 Fast(Colours.Width(), Colours.Height());
    ConvertParallel(F, Colours, Fast);
    const int Wrong = CountDifferences(
        Colours, Fast, [](TPixel24 P, const void* S) { return THueShiftFilter::ShiftHue(P, *static_cast<const float*>(S)); },
        &Shift);
    EXPECT_EQ(Wrong, 0) << "shift " << Shift;
  }
}

TEST(QuickHslAllColours, ShiftHueRunIsThePlainRuleOnEveryKindOfLanes) {
  const TBitmap24 Colours = AllColours();
  TBitmap24 Plain(Colours.Width(), Colours.Height()), Fast(Colours.Width(), Colours.Height());
  for (float Shift : {0.25f, -0.166666666666667f}) {
    for (int y = 0; y < Colours.Height(); ++y)
      for (int x = 0; x < Colours.Width(); ++x) Plain.Pixel(x, y) = THueShiftFilter::ShiftHue(Colours.Pixel(x, y), Shift);
    for (TLanes Lanes : {TLanes::None, TLanes::Avx2, TLanes::Avx512}) {
      if (!LanesSupported(Lanes)) continue;
      for (int y = 0; y < Colours.Height(); ++y) ShiftHueRun(Colours.ScanLine(y), Fast.ScanLine(y), Colours.Width(), Shift, Lanes);
      EXPECT_EQ(Digest(Fast), Digest(Plain)) << "lanes " << static_cast<int>(Lanes) << " shift " << Shift;
    }
  }
}

TEST(QuickHslAllColours, ColourRangeFilterIsThePlainRule) {
  const TBitmap24 Colours = AllColours();
  auto F = MakeCustomFilter();
  TColorRangeDataSet& Data = F->DataSet();
  auto Check = [&](const char* Name) {
    TBitmap24 Fast(Colours.Width(), Colours.Height());
    ConvertParallel(*F, Colours, Fast);
    const int Wrong = CountDifferences(
        Colours, Fast, [](TPixel24 P, const void* D) { return static_cast<const TColorRangeDataSet*>(D)->ConvertPixel(P); },
        &Data);
    EXPECT_EQ(Wrong, 0) << Name;
  };
  Check("custom");
  Data.SetInnerCircleBrushStyle(orsLetThrough);
  Data.Items(0).SetConvertType(ctInvertHue);
  Check("invert 320..40");
  TColorRangeDataPieItem& Second = Data.Add();
  Second.SetStartAngle(60);
  Second.SetEndAngle(350);
  Second.SetSaturationLowerLimit(0.05f);
  Second.SetConvertType(ctGreyscale);
  Data.Items(0).SetSaturationLowerLimit(0.7f);
  Check("overlapping, passed over");
  // Wrapping and nested ranges, every conversion, ends on 0 and 360.
  Data.SetInnerCircleBrushStyle(orsFill);
  Data.SetInnerCircleBrushColor(0x336699);
  TColorRangeDataPieItem& Third = Data.Add();
  Third.SetStartAngle(359.9f);
  Third.SetEndAngle(0.1f);
  Third.SetSaturationLowerLimit(0);
  Third.SetConvertType(ctFill);
  Third.SetConvertColor(0x00FF00);
  TColorRangeDataPieItem& Fourth = Data.Add();
  Fourth.SetStartAngle(100);
  Fourth.SetEndAngle(100);
  Fourth.SetSaturationLowerLimit(0.01f);
  Fourth.SetConvertType(ctInvertHue);
  Check("wrapping, nested, whole circle");
}

TEST(QuickHslAllColours, InvertHueRunIsThePlainRuleOnEveryKindOfLanes) {
  const TBitmap24 Colours = AllColours();
  TColorRangeDataPieItem Invert;
  Invert.SetConvertType(ctInvertHue);
  TBitmap24 Plain(Colours.Width(), Colours.Height()), Fast(Colours.Width(), Colours.Height());
  for (int y = 0; y < Colours.Height(); ++y)
    for (int x = 0; x < Colours.Width(); ++x) Plain.Pixel(x, y) = Invert.Convert(Colours.Pixel(x, y));
  for (TLanes Lanes : {TLanes::None, TLanes::Avx2, TLanes::Avx512}) {
    if (!LanesSupported(Lanes)) continue;
    for (int y = 0; y < Colours.Height(); ++y) InvertHueRun(Colours.ScanLine(y), Fast.ScanLine(y), Colours.Width(), Lanes);
    EXPECT_EQ(Digest(Fast), Digest(Plain)) << "lanes " << static_cast<int>(Lanes);
  }
}

}  // namespace
}  // namespace hv
