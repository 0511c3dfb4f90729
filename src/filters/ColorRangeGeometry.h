#pragma once

// Geometry and mouse editing of the hue circle, without a window system.
//
// Angles are radians measured clockwise from the top of the circle (12
// o'clock): hue 0 (red) at the top, 120 degrees (green) at the lower right,
// 240 degrees (blue) at the lower left.

#include <array>

#include "filters/ColorRange.h"

namespace hv {

// (cx + r sin a, cy - r cos a), each coordinate rounded half to even.
TPoint CirclePoint(TPoint Centre, float AngleRadians, double Radius);
// The angle of P seen from Centre, in [0, 2 pi).
float AngleFromCentre(TPoint Centre, TPoint P);

// A line's handle: a triangle standing just outside the outer circle and
// pointing into its pie. Outer radius OuterDiameter / 2 (not rounded).
std::array<TPoint, 3> LineHandle(const TColorRangeLineItem& Line, TPoint Centre, int OuterDiameter);
bool TriangleContains(const std::array<TPoint, 3>& Triangle, TPoint P);
// The sector from the start line clockwise to the end line, on the outer
// circle; equal angles make the whole disc.
bool SectorContains(float StartRadians, float EndRadians, TPoint Centre, int Diameter, TPoint P);

// What lies under P: the pies in list order, and in each its end line, then
// its start line, then its sector; the first answer wins. nullptr for none.
TCustomColorRangeItem* HitTest(const TColorRange& Range, TPoint P);

// Mouse editing of the pies: dragging a line turns it, dragging a pie turns
// the whole pie; the right button during a drag puts the remembered angles
// back; release or focus loss ends the drag.
class TColorRangeDragger {
 public:
  explicit TColorRangeDragger(TColorRange& Range) : Range_(Range) {}

  void LeftDown(TPoint P);
  void RightDown();
  void Move(TPoint P);
  void Release() { DragItem_ = nullptr; }

  TCustomColorRangeItem* DragItem() const { return DragItem_; }

 private:
  TColorRange& Range_;
  TCustomColorRangeItem* DragItem_ = nullptr;
  TPoint DragStart_;
  float DragStartAngle1_ = 0;
  float DragStartAngle2_ = 0;
};

// Paints the hue ring of the circle's bitmap: every pixel between the inner
// and the outer radius is the HSV colour of its angle (hue) and distance
// (saturation), at full value; every other pixel BackColour (which the caller
// has resolved to RGB). The outline, the inner disc and the scale are the
// editor's to draw on top.
void PaintHSVRing(THSVCircle& Circle, TColor BackColour);

}  // namespace hv
