#include "filters/ColorRange.h"

#include <gtest/gtest.h>

#include "TestPictures.h"

namespace hv {
namespace {

using test::Rgb;

TEST(ColorRangeDataPieItem, AnglesRoundToTenthsAndWrap) {
  struct Case {
    float Degrees;
    std::int32_t Tenths;
  } Cases[] = {
      {0, 0},        {32.04f, 320},  {32.05f, 320},  {32.15f, 322}, {359.96f, 3600}, {360, 3600},
      {360.04f, 3600}, {360.06f, 1}, {720, 0},       {725, 50},     {-0.04f, 0},     {-10, 3500},
      {-3600, 3600}, {-360, 3600},   {-370, 3500},   {1e30f, static_cast<std::int32_t>(INT64_MAX % 3600)},
  };
  for (const auto& C : Cases) {
    TColorRangeDataPieItem Item;
    Item.SetStartAngle(C.Degrees);
    Item.SetEndAngle(C.Degrees);
    EXPECT_EQ(Item.StartAngleTenths(), C.Tenths) << C.Degrees;
    EXPECT_EQ(Item.EndAngleTenths(), C.Tenths) << C.Degrees;
  }
}

TEST(ColorRangeDataPieItem, ContainsHueWithInclusiveEndsAndWrap) {
  TColorRangeDataPieItem Wrap;
  Wrap.SetStartAngle(320);
  Wrap.SetEndAngle(40);
  for (float In : {330.0f, 0.0f, 40.0f, 320.0f, 360.0f}) EXPECT_TRUE(Wrap.ContainsHue(In)) << In;
  for (float Out : {41.0f, 319.9f, 40.1f, 180.0f}) EXPECT_FALSE(Wrap.ContainsHue(Out)) << Out;

  TColorRangeDataPieItem Plain;
  Plain.SetStartAngle(60);
  Plain.SetEndAngle(180);
  EXPECT_TRUE(Plain.ContainsHue(60));
  EXPECT_TRUE(Plain.ContainsHue(180));
  EXPECT_FALSE(Plain.ContainsHue(59.9f));
  EXPECT_FALSE(Plain.ContainsHue(0));

  TColorRangeDataPieItem Whole;
  Whole.SetStartAngle(100);
  Whole.SetEndAngle(100);
  for (float H : {0.0f, 99.0f, 100.0f, 250.0f, 360.0f}) EXPECT_TRUE(Whole.ContainsHue(H)) << H;
}

TEST(ColorRangeDataPieItem, SaturationLimitIsClamped) {
  TColorRangeDataPieItem Item;
  Item.SetSaturationLowerLimit(1.5f);
  EXPECT_EQ(Item.SaturationLowerLimit(), 1.0f);
  Item.SetSaturationLowerLimit(-0.5f);
  EXPECT_EQ(Item.SaturationLowerLimit(), 0.0f);
}

TEST(ColorRangeDataPieItem, Conversions) {
  TColorRangeDataPieItem Item;
  Item.SetConvertType(ctInvertHue);
  EXPECT_EQ(Item.Convert(Rgb(255, 0, 0)), Rgb(0, 255, 255));
  EXPECT_EQ(Item.Convert(Rgb(90, 90, 90)), Rgb(90, 90, 90));
  Item.SetConvertType(ctGreyscale);
  EXPECT_EQ(Item.Convert(Rgb(10, 20, 30)), Rgb(18, 18, 18));
  Item.SetConvertType(ctFill);
  Item.SetConvertColor(0x00336699);  // TColor: red 0x99, green 0x66, blue 0x33
  EXPECT_EQ(Item.Convert(Rgb(1, 2, 3)), Rgb(0x99, 0x66, 0x33));
  Item.SetConvertType(7);
  EXPECT_EQ(Item.Convert(Rgb(1, 2, 3)), Rgb(1, 2, 3));
}

TEST(ColorRangeDataSet, OverlappingItemsTakeTheFirstWhoseLimitIsExceeded) {
  TColorRangeDataSet Data;
  Data.SetInnerCircleBrushColor(clBlack);
  auto& Strict = Data.Add();
  Strict.SetStartAngle(0);
  Strict.SetEndAngle(60);
  Strict.SetSaturationLowerLimit(0.9f);
  Strict.SetConvertColor(clWhite);
  auto& Loose = Data.Add();
  Loose.SetStartAngle(0);
  Loose.SetEndAngle(60);
  Loose.SetSaturationLowerLimit(0.1f);
  Loose.SetConvertColor(0xFF0000);  // blue
  EXPECT_EQ(Data.ConvertPixel(Rgb(191, 127, 64)), Rgb(0, 0, 255));    // hue ~30, saturation ~0.5
  EXPECT_EQ(Data.ConvertPixel(Rgb(250, 128, 5)), Rgb(255, 255, 255));  // saturation ~0.96
  EXPECT_EQ(Data.ConvertPixel(Rgb(0, 0, 200)), Rgb(0, 0, 0));          // outside both

  // A passed-over item does not touch the pixel the next item converts.
  Strict.SetConvertType(ctInvertHue);
  Loose.SetConvertType(ctGreyscale);
  const TPixel24 P = Rgb(191, 127, 64);
  EXPECT_EQ(Data.ConvertPixel(P), Rgb(LumaOf(P), LumaOf(P), LumaOf(P)));
}

TEST(ColorRangeDataSet, GreysAreNeverTakenAndStyleOneLetsThrough) {
  TColorRangeDataSet Data;
  Data.SetInnerCircleBrushStyle(orsLetThrough);
  auto& All = Data.Add();
  All.SetStartAngle(0);
  All.SetEndAngle(0);
  All.SetSaturationLowerLimit(0);
  All.SetConvertColor(clWhite);
  EXPECT_EQ(Data.ConvertPixel(Rgb(77, 77, 77)), Rgb(77, 77, 77));
  EXPECT_EQ(Data.ConvertPixel(Rgb(77, 78, 77)), Rgb(255, 255, 255));
}

TEST(ColorRangeModel, LineAnglesWrapIntoOneTurn) {
  TColorRange Range;
  TColorRangePieItem& Pie = Range.PieItems().Add();
  struct Case {
    float In, Out;
  } Cases[] = {{90, 90}, {360, 360}, {450, 90}, {-90, 270}, {-360, 360}, {0, 0}};
  for (const auto& C : Cases) {
    Pie.SetStartAngle(C.In);
    EXPECT_NEAR(Pie.GetStartAngle(), C.Out, 1e-4) << C.In;
  }
  Pie.EndLine().SetAngle(-1.0f);
  EXPECT_NEAR(Pie.EndLine().GetAngle(), 2 * 3.14159265f - 1.0f, 1e-5);
  EXPECT_TRUE(Pie.StartLine().IsStartLine());
  EXPECT_FALSE(Pie.EndLine().IsStartLine());
  EXPECT_EQ(Pie.StartLine().Parent(), &Pie);
  EXPECT_EQ(Pie.Parent(), &Range.PieItems());
}

TEST(ColorRangeModel, CopyingBothWaysKeepsEveryTenthOfADegree) {
  TColorRangeDataSet Data;
  for (int t = 0; t <= 3600; ++t) {
    auto& Item = Data.Add();
    Item.SetStartAngle(TColorRangeDataPieItem::TenthsToDegrees(t));
    Item.SetEndAngle(TColorRangeDataPieItem::TenthsToDegrees(3600 - t));
  }
  Data.Items(5).SetSaturationLowerLimit(0.75f);
  Data.Items(5).SetConvertType(ctGreyscale);
  Data.Items(5).SetConvertColor(0x123456);
  Data.SetInnerCircleBrushStyle(orsLetThrough);
  Data.SetInnerCircleBrushColor(0x00FF00);

  TColorRange Range;
  Data.AssignToColorRange(Range);
  Range.PieItems().Items(7).SetSaturationLowerLimit(1.5f);
  TColorRangeDataSet Back;
  Back.AssignFromColorRange(Range);

  ASSERT_EQ(Back.Count(), 3601);
  for (int t = 0; t <= 3600; ++t) {
    EXPECT_EQ(Back.Items(t).StartAngleTenths(), t);
    EXPECT_EQ(Back.Items(t).EndAngleTenths(), 3600 - t);
  }
  EXPECT_EQ(Back.Items(5).SaturationLowerLimit(), 0.75f);
  EXPECT_EQ(Back.Items(5).ConvertType(), ctGreyscale);
  EXPECT_EQ(Back.Items(5).ConvertColor(), 0x123456u);
  EXPECT_EQ(Back.Items(7).SaturationLowerLimit(), 1.0f);
  EXPECT_EQ(Back.InnerCircleBrushStyle(), orsLetThrough);
  EXPECT_EQ(Back.InnerCircleBrushColor(), 0x00FF00u);
}

TEST(ColorRangeModel, ChangesTravelUpUnlessABatchRuns) {
  TColorRange Range;
  int Changes = 0;
  Range.OnChange = [&] { ++Changes; };
  TColorRangePieItem& Pie = Range.PieItems().Add();
  EXPECT_EQ(Changes, 1);

  Changes = 0;
  Pie.EndLine().SetAngleDegrees(30);
  EXPECT_EQ(Changes, 1) << "line -> pie -> collection -> range";

  Changes = 0;
  Range.PieItems().BeginUpdate();
  Pie.SetStartAngle(10);
  Pie.SetConvertColor(0x0000FF);
  Range.PieItems().BeginUpdate();
  Range.PieItems().EndUpdate();
  EXPECT_EQ(Changes, 0);
  Range.PieItems().EndUpdate();
  EXPECT_EQ(Changes, 1);

  Changes = 0;
  Range.PieItems().SetSelectedItem(&Pie.StartLine());
  Range.PieItems().SetSelectedItem(&Pie.StartLine());
  EXPECT_EQ(Changes, 1);
  Range.PieItems().Clear();
  EXPECT_EQ(Range.PieItems().SelectedItem(), nullptr);

  Changes = 0;
  Range.SetCenter({10, 20});
  Range.SetCenter({10, 20});
  EXPECT_EQ(Changes, 1);
}

TEST(HSVCircle, SettersRepaintAndNotifyOnlyOnChange) {
  TColorRange Range;
  int Changes = 0, Repaints = 0;
  Range.OnChange = [&] { ++Changes; };
  Range.Circle().OnRepaint = [&](THSVCircle&) { ++Repaints; };
  Range.Circle().SetScaleStep(60);
  Range.Circle().SetMargin(3);
  EXPECT_EQ(Changes + Repaints, 0);
  Range.Circle().SetInnerCircleBrushStyle(orsLetThrough);
  Range.SetInnerCircleBrushColor(clWhite);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Repaints, 2);
}

TEST(HSVCircle, InnerNeverExceedsOuterSoOrderMatters) {
  TColorRange Range;
  EXPECT_EQ(Range.OuterDiameter(), 150);
  EXPECT_EQ(Range.InnerDiameter(), 120);
  Range.SetOuterDiameter(100);  // the inner is still 120
  Range.SetInnerDiameter(90);
  EXPECT_EQ(Range.OuterDiameter(), 120);
  EXPECT_EQ(Range.InnerDiameter(), 90);
  Range.SetInnerDiameter(500);
  EXPECT_EQ(Range.InnerDiameter(), 120);
}

}  // namespace
}  // namespace hv
