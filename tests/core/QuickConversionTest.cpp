// The filters convert through double-precision HSL conversions and cut the
// rows into bands for several cores; every output byte must still be the
// plain per-pixel rule's. These tests hold the fast paths against the plain
// ones on random pictures and on the colours where rounding is closest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestPictures.h"
#include "colour/QuickHsl.h"
#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"
#include "filters/LimitColorRangeFilter.h"
#include "filters/ParallelConvert.h"

namespace hv {
namespace {

using namespace hv::test;

bool SameBits(const THSLColor& A, const THSLColor& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// The top third in 60 colours that come back again and again (as on a
// screen, where each colour is converted once and then looked up), the rest
// random colours, runs of one colour (a run is converted once), the greys,
// the primaries and secondaries, and the colours next to them.
TBitmap24 TestPicture(int W, int H, unsigned Seed) {
  TBitmap24 B(W, H);
  std::mt19937 Rng(Seed);
  TPixel24 Palette[60];
  for (TPixel24& P : Palette) P = UnpackPixel(Rng() & 0xFFFFFF);
  std::vector<TPixel24> Special;
  for (int v = 0; v < 256; ++v) Special.push_back(Rgb(v, v, v));
  for (int r : {0, 1, 127, 128, 254, 255})
    for (int g : {0, 1, 127, 128, 254, 255})
      for (int b : {0, 1, 127, 128, 254, 255}) Special.push_back(Rgb(r, g, b));
  std::size_t Next = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TPixel24& P = B.Pixel(x, y);
      if (y < H / 3)
        P = Palette[Rng() % 60];
      else if (Next < Special.size() && (x + y) % 3 == 0)
        P = Special[Next++];
      else if (x > 0 && Rng() % 4 == 0)
        P = B.Pixel(x - 1, y);
      else
        P = UnpackPixel(Rng() & 0xFFFFFF);
    }
  return B;
}

TEST(QuickHsl, RGBToHSLGivesTheSameSingles) {
  std::mt19937 Rng(7);
  int Wrong = 0;
  for (int i = 0; i < 300000; ++i) {
    const TPixel24 P = UnpackPixel(Rng() & 0xFFFFFF);
    Wrong += !SameBits(RGBToHSLQuick(P), RGBToHSL(P));
  }
  EXPECT_EQ(Wrong, 0);
  // The ties between channels and both sides of L = 0.5.
  for (const TPixel24 P : {Rgb(255, 255, 254), Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 0), Rgb(128, 127, 127),
                           Rgb(127, 128, 128), Rgb(1, 0, 0), Rgb(255, 254, 254), Rgb(10, 20, 30)})
    EXPECT_TRUE(SameBits(RGBToHSLQuick(P), RGBToHSL(P))) << int(P.R) << "," << int(P.G) << "," << int(P.B);
}

TEST(QuickHsl, HSLToRGBGivesTheSamePixels) {
  std::mt19937 Rng(11);
  std::uniform_real_distribution<float> Unit(0.0f, 1.0f), Hue(-3.0f, 3.0f);
  int Wrong = 0;
  for (int i = 0; i < 300000; ++i) {
    const THSLColor C{Hue(Rng), Unit(Rng), Unit(Rng)};
    Wrong += !(HSLToRGBQuick(C) == HSLToRGB(C));
  }
  EXPECT_EQ(Wrong, 0);
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  const THSLColor Edges[] = {
      {0.25f, 1.0f, 0.5f},     {-0.25f, 0.5f, 0.5f},  {1.75f, 0.5f, 0.5f},  {0.75f, 1.0f, 1.0f},
      {0.1f, 0.0f, 0.5f},      {0.3f, 0.5f, 0.0f},    {1023.9f, 0.7f, 0.4f}, {1024.0f, 0.7f, 0.4f},
      {-5000.3f, 0.7f, 0.4f},  {NaN, 0.5f, 0.5f},     {0.5f, 1.5f, 0.5f},   {0.5f, 0.5f, -0.1f},
      {1.0f / 6, 1.0f, 0.25f}, {2.0f / 3, 1.0f, 0.75f},
      // Hue fractions within 2^-40 of 0 or 1 after the third is added: the
      // fast path hands these to the original.
      {0x1.555556p+1f, 0x1.fa6784p-1f, 0x1.484848p-1f}, {-0x1.aaad86p+0f, 0x1.3fa95p-2f, 0x1.424242p-1f},
      {-0x1.55593ep+0f, 0x1.e2dd7cp-1f, 0x1.5a3bfp-1f}};
  for (const THSLColor& C : Edges)
    EXPECT_EQ(HSLToRGBQuick(C), HSLToRGB(C)) << C.H << " " << C.S << " " << C.L;
}

// Shifts of every kind: the shipped ones, quarter and half turns (whose
// channels land exactly halfway between two bytes before rounding), beyond a
// turn, tiny, and far beyond what the fast path takes.
TEST(QuickHsl, HueShiftFilterIsThePlainRule) {
  const TBitmap24 Src = TestPicture(301, 220, 1);  // rows not a multiple of the lanes
  std::vector<float> Shifts = {0.0f,  0.166666666666667f, -0.166666666666667f, 0.25f, -0.25f, 0.5f,    1.0f / 3,
                               0.75f, 1.75f,              -1.5f,               0.1f,  1e-7f,  -1e-30f, 100.37f,
                               1023.5f, 2000.25f,         std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 Rng(3);
  std::uniform_real_distribution<float> Any(-2.0f, 2.0f);
  for (int i = 0; i < 12; ++i) Shifts.push_back(Any(Rng));
  THueShiftFilter F;
  for (float Shift : Shifts) {
    F.SetHueShift(Shift);  // the same filter object: nothing stale may survive a change
    const TBitmap24 Dst = Converted(F, Src);
    int Wrong = 0;
    for (int y = 0; y < Src.Height(); ++y)
      for (int x = 0; x < Src.Width(); ++x) Wrong += !(Dst.Pixel(x, y) == THueShiftFilter::ShiftHue(Src.Pixel(x, y), Shift));
    EXPECT_EQ(Wrong, 0) << "shift " << Shift;
  }
}

// Every kind of lanes this processor has gives the bytes of the plain rule,
// for runs of every length up to a few lanes and beyond (the tail of a run
// fills its last lanes with copies).
TEST(QuickHsl, ShiftHueRunIsThePlainRuleOnEveryKindOfLanes) {
  const TBitmap24 Src = TestPicture(301, 40, 4);
  for (TLanes Lanes : {TLanes::None, TLanes::Avx2, TLanes::Avx512}) {
    if (!LanesSupported(Lanes)) continue;
    for (float Shift : {0.25f, -0.166666666666667f, 0.5f, 0.1f, 1.75f, 1500.0f}) {
      int Wrong = 0;
      std::vector<TPixel24> Out(301);
      for (int y = 0; y < Src.Height(); ++y) {
        const int Count = y < 20 ? y : 301;
        ShiftHueRun(Src.ScanLine(y), Out.data(), Count, Shift, Lanes);
        for (int x = 0; x < Count; ++x) Wrong += !(Out[static_cast<std::size_t>(x)] == THueShiftFilter::ShiftHue(Src.Pixel(x, y), Shift));
      }
      EXPECT_EQ(Wrong, 0) << "lanes " << static_cast<int>(Lanes) << " shift " << Shift;
    }
  }
}

// The colour ranges' hue inversion, several at a time, against the plain
// rule (RGBToHSL, Frac(H + 0.5), HSLToRGB), on every kind of lanes and for
// runs of every length up to a few lanes and beyond.
TEST(QuickHsl, InvertHueRunIsThePlainRuleOnEveryKindOfLanes) {
  const TBitmap24 Src = TestPicture(301, 40, 6);
  TColorRangeDataPieItem Invert;
  Invert.SetConvertType(ctInvertHue);
  for (TLanes Lanes : {TLanes::None, TLanes::Avx2, TLanes::Avx512}) {
    if (!LanesSupported(Lanes)) continue;
    int Wrong = 0;
    std::vector<TPixel24> Out(301);
    for (int y = 0; y < Src.Height(); ++y) {
      const int Count = y < 20 ? y : 301;
      InvertHueRun(Src.ScanLine(y), Out.data(), Count, Lanes);
      for (int x = 0; x < Count; ++x) Wrong += !(Out[static_cast<std::size_t>(x)] == Invert.Convert(Src.Pixel(x, y)));
    }
    EXPECT_EQ(Wrong, 0) << "lanes " << static_cast<int>(Lanes);
  }
  // Red turns cyan and cyan red (its hue 0.5 turns to 1, wrapped to 0).
  TPixel24 Out[2];
  const TPixel24 In[2] = {Rgb(255, 0, 0), Rgb(0, 255, 255)};
  InvertHueRun(In, Out, 2);
  EXPECT_EQ(Out[0], Rgb(0, 255, 255));
  EXPECT_EQ(Out[1], Rgb(255, 0, 0));
}

struct TItemRow {
  float Start, End, Limit;
  std::uint8_t Type;
  TColor Colour;
};
struct TRangeCase {
  const char* Name;
  std::uint8_t Style;
  TColor Outside;
  std::vector<TItemRow> Items;
};

std::vector<TRangeCase> RangeCases() {
  std::vector<TRangeCase> Cases = {
      {"no items, fill", orsFill, 0x123456, {}},
      {"no items, let through", orsLetThrough, 0, {}},
      {"custom", orsFill, clBlack, {{320, 40, 0.2f, ctFill, clWhite}}},
      {"invert, wrapping", orsLetThrough, 0, {{340, 20, 0.15f, ctInvertHue, clWhite}}},
      {"invert, greens", orsLetThrough, 0, {{75, 165, 0.15f, ctInvertHue, clWhite}}},
      {"greyscale", orsLetThrough, 0, {{20, 340, 0, ctGreyscale, clWhite}}},
      {"whole circle", orsFill, 0x808080, {{90, 90, 0.5f, ctInvertHue, 0}}},
      {"0 to 360, limit 1", orsFill, clWhite, {{0, 360, 1, ctFill, 0xFF}}},
      {"unknown type", orsFill, clBlack, {{0, 180, 0.1f, 7, 0}}},
      {"overlapping fills", orsFill, clBlack, {{0, 60, 0.9f, ctFill, clWhite}, {0, 60, 0.1f, ctFill, 0xFF0000}}},
      {"overlapping, passed over",
       orsFill,
       0x808080,
       {{320, 40, 0.6f, ctInvertHue, 0}, {60, 350, 0.05f, ctInvertHue, 0}, {0, 360, 0.01f, ctGreyscale, 0}}},
      {"tenths", orsLetThrough, 0, {{39.95f, 40.04f, 0, ctFill, 0xFF}, {120.1f, 119.9f, 0.3f, ctGreyscale, 0}}},
      {"ends at 0 and 360",
       orsFill,
       0x010203,
       {{359.9f, 0, 0.05f, ctInvertHue, 0}, {0, 0.1f, 0, ctFill, 0xFF00}, {360, 360, 0.9f, ctFill, 0xFF}}},
      {"nested, lower limits later",
       orsLetThrough,
       0,
       {{100, 200, 0.8f, ctFill, 0xFF}, {120, 180, 0.5f, ctInvertHue, 0}, {60, 250, 0.2f, ctGreyscale, 0},
        {0, 360, 0.5f, ctFill, 0xFF0000}}},
      {"wrapping ranges overlapping at red",
       orsFill,
       clWhite,
       {{300, 60, 0.4f, ctInvertHue, 0}, {330, 30, 0.1f, ctFill, 0x00FFFF}, {350, 10, 0, ctGreyscale, 0}}},
  };
  // A limit that is not a number is exceeded by no saturation.
  Cases.push_back({"limit not a number", orsFill, 0x445566, {{0, 360, std::numeric_limits<float>::quiet_NaN(), ctFill, 0xFF}}});
  // More items than the row loop keeps on the stack.
  TRangeCase Many{"many items", orsFill, 0x00FF00, {}};
  for (int i = 0; i < 40; ++i)
    Many.Items.push_back({static_cast<float>(i * 9), static_cast<float>(i * 9 + 12), 0.02f * static_cast<float>(i % 30),
                          static_cast<std::uint8_t>(i % 3), static_cast<TColor>(i * 0x050403)});
  Cases.push_back(Many);
  // As many items as the table takes, and one more (walked per pixel).
  for (const int Count : {static_cast<int>(TColorRangeDataSet::MaxTableItems), static_cast<int>(TColorRangeDataSet::MaxTableItems) + 1}) {
    TRangeCase Full{Count == 64 ? "items the table takes" : "one item more than the table takes", orsLetThrough, 0, {}};
    for (int i = 0; i < Count; ++i)
      Full.Items.push_back({static_cast<float>(i * 11 % 360), static_cast<float>((i * 11 + 30) % 360),
                            0.015f * static_cast<float>(Count - i), static_cast<std::uint8_t>(i % 3), static_cast<TColor>(i * 0x030507)});
    Cases.push_back(Full);
  }
  return Cases;
}

void Apply(const TRangeCase& Case, TColorRangeDataSet& Data) {
  Data.Clear();
  Data.SetInnerCircleBrushStyle(Case.Style);
  Data.SetInnerCircleBrushColor(Case.Outside);
  for (const TItemRow& Row : Case.Items) {
    TColorRangeDataPieItem& Item = Data.Add();
    Item.SetStartAngle(Row.Start);
    Item.SetEndAngle(Row.End);
    Item.SetSaturationLowerLimit(Row.Limit);
    Item.SetConvertType(Row.Type);
    Item.SetConvertColor(Row.Colour);
  }
}

TEST(QuickHsl, ColourRangeFilterIsThePlainRule) {
  const TBitmap24 Src = TestPicture(300, 220, 2);
  TLimitColorRangeFilter F;  // one object for every case, as the custom filter dialog changes it
  for (const TRangeCase& Case : RangeCases()) {
    Apply(Case, F.DataSet());
    const TBitmap24 Dst = Converted(F, Src);
    int Wrong = 0;
    for (int y = 0; y < Src.Height(); ++y)
      for (int x = 0; x < Src.Width(); ++x) Wrong += !(Dst.Pixel(x, y) == F.DataSet().ConvertPixel(Src.Pixel(x, y)));
    EXPECT_EQ(Wrong, 0) << Case.Name;
  }
}

// A change through the item itself, with no call on the filter, shows in the
// next conversion.
TEST(QuickHsl, ChangesReachTheNextConversion) {
  auto F = MakeCustomFilter();
  const TBitmap24 Red = Filled(4, 2, Rgb(255, 0, 0));
  EXPECT_EQ(Converted(*F, Red).Pixel(3, 1), Rgb(255, 255, 255));
  F->DataSet().Items(0).SetConvertColor(0x0000FF);
  EXPECT_EQ(Converted(*F, Red).Pixel(3, 1), Rgb(255, 0, 0));
  F->DataSet().Items(0).SetConvertType(ctInvertHue);
  EXPECT_EQ(Converted(*F, Red).Pixel(3, 1), Rgb(0, 255, 255));
  F->DataSet().Items(0).SetSaturationLowerLimit(1);  // saturation 1 is not above 1
  EXPECT_EQ(Converted(*F, Red).Pixel(3, 1), Rgb(0, 0, 0));
}

// The table of which items hold each hue follows every change of the
// items, also one made through an item between two conversions. (231, 154,
// 0) has a hue of exactly 40 degrees as the rule rounds it, (255, 170, 0)
// one of 40.000004: only the first is inside 320..40.
TEST(QuickHsl, RangeTableFollowsChangesOfTheItems) {
  auto F = MakeCustomFilter();
  TBitmap24 Src(300, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 300; ++x) Src.Pixel(x, y) = x < 150 ? Rgb(231, 154, 0) : Rgb(255, 170, 0);
  auto Check = [&](TPixel24 Exactly40, TPixel24 Above40) {
    const TBitmap24 Dst = Converted(*F, Src);
    EXPECT_EQ(Dst.Pixel(149, 1), Exactly40);
    EXPECT_EQ(Dst.Pixel(299, 1), Above40);
  };
  Check(Rgb(255, 255, 255), Rgb(0, 0, 0));
  F->DataSet().Items(0).SetEndAngle(39.9f);
  Check(Rgb(0, 0, 0), Rgb(0, 0, 0));
  TColorRangeDataPieItem& Second = F->DataSet().Add();
  Second.SetStartAngle(40);
  Second.SetEndAngle(40.1f);
  Second.SetConvertType(ctGreyscale);
  // Luma (R * 76 + G * 150 + B * 29) div 255.
  Check(Rgb(159, 159, 159), Rgb(176, 176, 176));
  F->DataSet().Clear();
  Check(Rgb(0, 0, 0), Rgb(0, 0, 0));
}

// Bands on several threads give the very bytes of one Convert: for every
// class, with whole-picture statistics (the contrast filter's halves differ,
// so a band with statistics of its own would show), for pictures from one
// row to several bands.
TEST(ParallelConvert, SameBytesAsConvert) {
  THueShiftFilter Hue;
  Hue.SetHueShift(0.25f);
  TContrastFilter Stretch, Equalise, Nothing;
  Equalise.SetContrastCorrectType(1);
  Nothing.SetContrastCorrectType(2);
  auto Custom = MakeCustomFilter();
  TLimitColorRangeFilter Invert;
  Apply(RangeCases()[3], Invert.DataSet());
  TCustomFilter* Filters[] = {&Hue, &Stretch, &Equalise, &Nothing, Custom.get(), &Invert};

  struct Size {
    int W, H;
  } Sizes[] = {{1, 1}, {700, 1}, {3, 500}, {1024, 301}};
  for (const Size& S : Sizes) {
    TBitmap24 Src = TestPicture(S.W, S.H, 5);
    for (int y = S.H / 2; y < S.H; ++y)
      for (int x = 0; x < S.W; ++x) {
        TPixel24& P = Src.Pixel(x, y);
        P = TPixel24{static_cast<std::uint8_t>(P.B / 4 + 40), static_cast<std::uint8_t>(P.G / 4 + 60), P.R};
      }
    for (TCustomFilter* F : Filters) {
      const TBitmap24 Expected = Converted(*F, Src);
      for (int Threads : {0, 1, 2, 3, 8}) {
        TBitmap24 Dst(S.W, S.H);
        ConvertParallel(*F, Src, Dst, Threads);
        EXPECT_EQ(Digest(Dst), Digest(Expected)) << F->ClassName() << " " << S.W << "x" << S.H << " threads " << Threads;
      }
    }
  }
}

// Several callers at once (the view frame and the full-screen conversion,
// say): each gets its own filter's bytes, whoever has the helper threads.
TEST(ParallelConvert, CallersAtTheSameTimeGetTheirOwnResults) {
  const TBitmap24 Src = TestPicture(640, 400, 8);
  THueShiftFilter Hue;
  Hue.SetHueShift(-0.166666666666667f);
  TLimitColorRangeFilter Invert;
  Apply(RangeCases()[4], Invert.DataSet());
  TCustomFilter* Filters[] = {&Hue, &Invert};
  std::uint64_t Expected[2];
  for (int i = 0; i < 2; ++i) Expected[i] = Digest(Converted(*Filters[i], Src));
  int Wrong[2] = {0, 0};
  std::vector<std::thread> Callers;
  for (int i = 0; i < 2; ++i)
    Callers.emplace_back([&, i] {
      for (int Round = 0; Round < 8; ++Round) {
        TBitmap24 Dst(Src.Width(), Src.Height());
        ConvertParallel(*Filters[i], Src, Dst);
        Wrong[i] += Digest(Dst) != Expected[i];
      }
    });
  for (std::thread& T : Callers) T.join();
  EXPECT_EQ(Wrong[0], 0);
  EXPECT_EQ(Wrong[1], 0);
}

// A filter that fails on some rows: the failure reaches the caller, and the
// helper threads serve the next conversion as before.
class TFailingFilter : public TCustomFilter {
 public:
  std::string_view ClassName() const override { return "TFailingFilter"; }
  void ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const override {
    if (FirstRow <= FailRow && FailRow < EndRow) throw std::runtime_error("row failed");
    for (int y = FirstRow; y < EndRow; ++y)
      for (int x = 0; x < Src.Width(); ++x) Dst.Pixel(x, y) = Src.Pixel(x, y);
  }
  int FailRow = -1;
};

TEST(ParallelConvert, AFailureOnAnyRowsReachesTheCaller) {
  const TBitmap24 Src = TestPicture(1000, 300, 9);
  TFailingFilter F;
  for (int Row : {0, 150, 299}) {
    F.FailRow = Row;
    TBitmap24 Dst(Src.Width(), Src.Height());
    EXPECT_THROW(ConvertParallel(F, Src, Dst), std::runtime_error) << "row " << Row;
  }
  F.FailRow = -1;
  TBitmap24 Dst(Src.Width(), Src.Height());
  ConvertParallel(F, Src, Dst);
  EXPECT_EQ(Digest(Dst), Digest(Src));
}

TEST(ParallelConvert, RefusesAnotherSizeAndLeavesItAlone) {
  THueShiftFilter F;
  const TBitmap24 Src = Filled(600, 300, Rgb(255, 0, 0));
  TBitmap24 Dst = Filled(600, 299, Rgb(1, 2, 3));
  EXPECT_THROW(ConvertParallel(F, Src, Dst), std::invalid_argument);
  EXPECT_EQ(Dst.Pixel(599, 298), Rgb(1, 2, 3));
  TBitmap24 Empty, EmptyDst;
  EXPECT_NO_THROW(ConvertParallel(F, Empty, EmptyDst));
}

}  // namespace
}  // namespace hv
