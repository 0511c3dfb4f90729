#include "filters/ColorRangeGeometry.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Turn = 2 * std::numbers::pi;

int RoundInt(double X) { return static_cast<int>(RoundHalfEven(X)); }

double Wrap(double A) {
  A = std::fmod(A, Turn);
  return A < 0 ? A + Turn : A;
}

}  // namespace

TPoint CirclePoint(TPoint Centre, float AngleRadians, double Radius) {
  const double A = static_cast<double>(AngleRadians) + Pi / 2;
  return TPoint{Centre.X - RoundInt(std::cos(A) * Radius), Centre.Y - RoundInt(std::sin(A) * Radius)};
}

float AngleFromCentre(TPoint Centre, TPoint P) {
  const double Dx = P.X - Centre.X, Dy = P.Y - Centre.Y;
  double A = Pi / 2 - std::atan2(-Dy, Dx);
  if (A < 0) A += Turn;
  if (A >= Turn) A -= Turn;
  return static_cast<float>(A);
}

std::array<TPoint, 3> LineHandle(const TColorRangeLineItem& Line, TPoint Centre, int OuterDiameter) {
  constexpr int H = TColorRange::LineHandleSize;
  const double R = OuterDiameter / 2.0;
  const float A = Line.GetAngle();
  const TPoint P0 = CirclePoint(Centre, A, R);
  const TPoint P2 = CirclePoint(Centre, A, R + 2 * H);
  TPoint P1 = CirclePoint(Centre, A, R + H + 1);
  // Sideways by h: towards increasing angle for a start line, decreasing for
  // an end line, so that both handles point into their pie.
  const int Sign = Line.IsStartLine() ? 1 : -1;
  P1.X += Sign * RoundInt(H * std::cos(static_cast<double>(A)));
  P1.Y += Sign * RoundInt(H * std::sin(static_cast<double>(A)));
  return {P0, P1, P2};
}

bool TriangleContains(const std::array<TPoint, 3>& T, TPoint P) {
  auto Cross = [](TPoint A, TPoint B, TPoint C) {
    return static_cast<long long>(B.X - A.X) * (C.Y - A.Y) - static_cast<long long>(B.Y - A.Y) * (C.X - A.X);
  };
  const long long D1 = Cross(T[0], T[1], P), D2 = Cross(T[1], T[2], P), D3 = Cross(T[2], T[0], P);
  const bool Negative = D1 < 0 || D2 < 0 || D3 < 0;
  const bool Positive = D1 > 0 || D2 > 0 || D3 > 0;
  return !(Negative && Positive);
}

bool SectorContains(float StartRadians, float EndRadians, TPoint Centre, int Diameter, TPoint P) {
  const double R = Diameter / 2 + 0.5;
  const double Dx = P.X - Centre.X, Dy = P.Y - Centre.Y;
  if (Dx * Dx + Dy * Dy > R * R) return false;
  const double Span = Wrap(static_cast<double>(EndRadians) - StartRadians);
  if (Span == 0 || (Dx == 0 && Dy == 0)) return true;
  return Wrap(static_cast<double>(AngleFromCentre(Centre, P)) - StartRadians) <= Span;
}

TCustomColorRangeItem* HitTest(const TColorRange& Range, TPoint P) {
  const TColorRangePieItems& Pies = Range.PieItems();
  for (int i = 0; i < Pies.Count(); ++i) {
    TColorRangePieItem& Pie = Pies.Items(i);
    if (TriangleContains(LineHandle(Pie.EndLine(), Range.Center(), Range.OuterDiameter()), P)) return &Pie.EndLine();
    if (TriangleContains(LineHandle(Pie.StartLine(), Range.Center(), Range.OuterDiameter()), P)) return &Pie.StartLine();
    if (SectorContains(Pie.StartLine().GetAngle(), Pie.EndLine().GetAngle(), Range.Center(), Range.OuterDiameter(), P)) return &Pie;
  }
  return nullptr;
}

void TColorRangeDragger::LeftDown(TPoint P) {
  if (DragItem_ != nullptr) return;
  DragItem_ = HitTest(Range_, P);
  DragStart_ = P;
  if (auto* Line = dynamic_cast<TColorRangeLineItem*>(DragItem_)) {
    DragStartAngle1_ = Line->GetAngle();
  } else if (auto* Pie = dynamic_cast<TColorRangePieItem*>(DragItem_)) {
    DragStartAngle1_ = Pie->StartLine().GetAngle();
    DragStartAngle2_ = Pie->EndLine().GetAngle();
  }
}

void TColorRangeDragger::RightDown() {
  if (auto* Line = dynamic_cast<TColorRangeLineItem*>(DragItem_)) {
    Line->SetAngle(DragStartAngle1_);
  } else if (auto* Pie = dynamic_cast<TColorRangePieItem*>(DragItem_)) {
    Pie->StartLine().SetAngle(DragStartAngle1_);
    Pie->EndLine().SetAngle(DragStartAngle2_);
  }
}

void TColorRangeDragger::Move(TPoint P) {
  if (DragItem_ == nullptr) {
    Range_.PieItems().SetSelectedItem(HitTest(Range_, P));
    return;
  }
  if (auto* Line = dynamic_cast<TColorRangeLineItem*>(DragItem_)) {
    Line->SetAngle(AngleFromCentre(Range_.Center(), P));
  } else if (auto* Pie = dynamic_cast<TColorRangePieItem*>(DragItem_)) {
    const float Delta = AngleFromCentre(Range_.Center(), P) - AngleFromCentre(Range_.Center(), DragStart_);
    Pie->StartLine().SetAngle(DragStartAngle1_ + Delta);
    Pie->EndLine().SetAngle(DragStartAngle2_ + Delta);
  }
}

void PaintHSVRing(THSVCircle& Circle, TColor BackColour) {
  const int Size = Circle.OuterDiameter() + 2 * Circle.Margin();
  Circle.Bitmap.SetSize(Size, Size);
  const int Cx = Size / 2, Cy = Size / 2;
  const int Ro = Circle.OuterDiameter() / 2, Ri = Circle.InnerDiameter() / 2;
  const TPixel24 Back = ColorToRGBTriple(BackColour);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const int Dx = x - Cx, Dy = y - Cy;
      const double D = std::sqrt(static_cast<double>(Dx * Dx + Dy * Dy));
      if (D >= Ro || D < Ri) {
        Circle.Bitmap.Pixel(x, y) = Back;
        continue;
      }
      const float A = AngleFromCentre(TPoint{Cx, Cy}, TPoint{x, y});
      Circle.Bitmap.Pixel(x, y) =
          HSVToRGB(THSVColor{static_cast<float>(A / Turn), static_cast<float>(D / Ro), 1.0f});
    }
}

}  // namespace hv
