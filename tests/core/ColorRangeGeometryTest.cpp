#include "filters/ColorRangeGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "TestPictures.h"

namespace hv {
namespace {

constexpr float Deg = std::numbers::pi_v<float> / 180;
const TPoint C{100, 100};

TColorRangePieItem& AddPie(TColorRange& Range, float StartDeg, float EndDeg) {
  TColorRangePieItem& Pie = Range.PieItems().Add();
  Pie.SetStartAngle(StartDeg);
  Pie.SetEndAngle(EndDeg);
  return Pie;
}

TEST(ColorRangeGeometry, PointsAndAnglesClockwiseFromTheTop) {
  EXPECT_EQ(CirclePoint(C, 0, 10), (TPoint{100, 90}));
  EXPECT_EQ(CirclePoint(C, 90 * Deg, 10), (TPoint{110, 100}));
  EXPECT_EQ(CirclePoint(C, 180 * Deg, 10), (TPoint{100, 110}));
  EXPECT_EQ(CirclePoint(C, 270 * Deg, 10), (TPoint{90, 100}));
  EXPECT_FLOAT_EQ(AngleFromCentre(C, {100, 90}), 0);
  EXPECT_FLOAT_EQ(AngleFromCentre(C, {110, 100}), 90 * Deg);
  EXPECT_FLOAT_EQ(AngleFromCentre(C, {100, 110}), 180 * Deg);
  EXPECT_FLOAT_EQ(AngleFromCentre(C, {90, 100}), 270 * Deg);
  EXPECT_NEAR(AngleFromCentre(C, {99, 50}), 360 * Deg, 0.03) << "just left of the top is near a full turn";
  EXPECT_LT(AngleFromCentre(C, {99, 50}), 360 * Deg);
}

TEST(ColorRangeGeometry, HandlesStandOutsideTheCircleAndPointIntoTheirPie) {
  TColorRange Range;
  TColorRangePieItem& Pie = AddPie(Range, 0, 0);
  // r = 150 / 2 = 75, h = 7: P0 at r, P2 at r + 14, P1 at r + 8 shifted by 7.
  EXPECT_EQ(LineHandle(Pie.StartLine(), C, 150), (std::array<TPoint, 3>{TPoint{100, 25}, TPoint{107, 17}, TPoint{100, 11}}));
  EXPECT_EQ(LineHandle(Pie.EndLine(), C, 150), (std::array<TPoint, 3>{TPoint{100, 25}, TPoint{93, 17}, TPoint{100, 11}}));
}

TEST(ColorRangeGeometry, SectorRunsClockwiseFromStartToEnd) {
  // 320 to 40 degrees: through the top (red).
  EXPECT_TRUE(SectorContains(320 * Deg, 40 * Deg, C, 150, {100, 40}));
  EXPECT_TRUE(SectorContains(320 * Deg, 40 * Deg, C, 150, {100, 100})) << "the centre";
  EXPECT_FALSE(SectorContains(320 * Deg, 40 * Deg, C, 150, {160, 100})) << "90 degrees";
  EXPECT_FALSE(SectorContains(320 * Deg, 40 * Deg, C, 150, {100, 20})) << "beyond the outer circle";
  EXPECT_TRUE(SectorContains(40 * Deg, 320 * Deg, C, 150, {160, 100})) << "the other way round";
  EXPECT_TRUE(SectorContains(100 * Deg, 100 * Deg, C, 150, {40, 100})) << "equal angles: the whole disc";
}

TEST(ColorRangeGeometry, FirstPieWinsAndLinesBeforeTheSector) {
  TColorRange Range;
  Range.SetCenter(C);
  TColorRangePieItem& First = AddPie(Range, 0, 90);
  TColorRangePieItem& Second = AddPie(Range, 45, 180);
  EXPECT_EQ(HitTest(Range, CirclePoint(C, 60 * Deg, 40)), &First) << "overlap: the first pie";
  EXPECT_EQ(HitTest(Range, CirclePoint(C, 120 * Deg, 40)), &Second);
  EXPECT_EQ(HitTest(Range, CirclePoint(C, 270 * Deg, 40)), nullptr);
  EXPECT_EQ(HitTest(Range, CirclePoint(C, 90 * Deg, 80)), &First.EndLine());
  EXPECT_EQ(HitTest(Range, CirclePoint(C, 0, 80)), &First.StartLine());
  // Both lines of one pie at the same angle share an edge: the end line wins.
  TColorRange Same;
  Same.SetCenter(C);
  TColorRangePieItem& Thin = AddPie(Same, 30, 30);
  EXPECT_EQ(HitTest(Same, CirclePoint(C, 30 * Deg, 83)), &Thin.EndLine());
}

TEST(ColorRangeDragger, DraggingAPieTurnsItWholeAndWraps) {
  TColorRange Range;
  Range.SetCenter(C);
  TColorRangePieItem& Pie = AddPie(Range, 300, 20);  // 80 degrees wide, through the top
  TColorRangeDragger Drag(Range);
  Drag.LeftDown(CirclePoint(C, 340 * Deg, 40));
  ASSERT_EQ(Drag.DragItem(), &Pie);
  Drag.Move(CirclePoint(C, 70 * Deg, 40));  // a quarter turn on (to the pixel)
  EXPECT_NEAR(Pie.GetStartAngle(), 30, 1.0);
  EXPECT_NEAR(Pie.GetEndAngle(), 110, 1.0);
  EXPECT_NEAR(Pie.GetEndAngle() - Pie.GetStartAngle(), 80, 1e-3) << "the width stays";
  // The right button puts the angles back at once; the drag stays.
  Drag.RightDown();
  EXPECT_NEAR(Pie.GetStartAngle(), 300, 1e-3) << "exactly the remembered angles";
  EXPECT_NEAR(Pie.GetEndAngle(), 20, 1e-3);
  EXPECT_EQ(Drag.DragItem(), &Pie);
  Drag.Move(CirclePoint(C, 350 * Deg, 40));  // the next move applies the drag again
  EXPECT_NEAR(Pie.GetStartAngle(), 310, 1.0);
  Drag.Release();
  EXPECT_EQ(Drag.DragItem(), nullptr);
  Drag.Move(CirclePoint(C, 90 * Deg, 40));
  EXPECT_NEAR(Pie.GetStartAngle(), 310, 1.0) << "after the release, moves only select";
}

TEST(ColorRangeDragger, DraggingALineTurnsOnlyThatLine) {
  TColorRange Range;
  Range.SetCenter(C);
  TColorRangePieItem& Pie = AddPie(Range, 0, 90);
  TColorRangeDragger Drag(Range);
  Drag.LeftDown(CirclePoint(C, 90 * Deg, 81));
  ASSERT_EQ(Drag.DragItem(), &Pie.EndLine());
  Drag.Move(CirclePoint(C, 135 * Deg, 60));
  EXPECT_NEAR(Pie.GetEndAngle(), 135, 1.0);
  EXPECT_NEAR(Pie.GetStartAngle(), 0, 1.0);
  Drag.RightDown();
  EXPECT_NEAR(Pie.GetEndAngle(), 90, 1.0);
}

TEST(ColorRangeDragger, MovingWithoutADragSelectsWhatIsUnderTheMouse) {
  TColorRange Range;
  Range.SetCenter(C);
  TColorRangePieItem& Pie = AddPie(Range, 0, 90);
  int Changes = 0;
  Range.OnChange = [&] { ++Changes; };
  TColorRangeDragger Drag(Range);
  Drag.Move(CirclePoint(C, 45 * Deg, 30));
  EXPECT_EQ(Range.PieItems().SelectedItem(), &Pie);
  Drag.Move(CirclePoint(C, 46 * Deg, 30));
  EXPECT_EQ(Changes, 1) << "the same item again changes nothing";
  Drag.Move(CirclePoint(C, 200 * Deg, 30));
  EXPECT_EQ(Range.PieItems().SelectedItem(), nullptr);
}

TEST(HSVRing, HuesAtTheirAnglesSaturationOutward) {
  TColorRange Range;
  THSVCircle& Circle = Range.Circle();
  PaintHSVRing(Circle, 0x00F0F0F0);
  ASSERT_EQ(Circle.Bitmap.Width(), 156);
  EXPECT_EQ(Circle.Bitmap.Pixel(78, 78), test::Rgb(240, 240, 240)) << "inside the inner circle";
  EXPECT_EQ(Circle.Bitmap.Pixel(0, 0), test::Rgb(240, 240, 240)) << "outside the ring";
  const TPixel24 Top = Circle.Bitmap.Pixel(78, 78 - 74);  // angle 0: red, nearly full saturation
  EXPECT_EQ(Top.R, 255);
  EXPECT_LT(Top.G, 10);
  const TPoint Green = CirclePoint({78, 78}, 120 * Deg, 70);
  EXPECT_EQ(Circle.Bitmap.Pixel(Green.X, Green.Y).G, 255);
  EXPECT_LT(Circle.Bitmap.Pixel(Green.X, Green.Y).R, 40);
}

}  // namespace
}  // namespace hv
