#include "colour/ColorBlindSim.h"

#include <cmath>

#include "colour/BaseGraphics.h"

namespace hv {

namespace {

constexpr float Inv255 = 1.0f / 255.0f;

// Round half to even on a single (nearbyint in the default rounding mode).
std::int64_t RoundSingle(float X) { return static_cast<std::int64_t>(std::nearbyint(X)); }

// XYZ chromaticities of the anchors, used directly as XYZ values.
constexpr TVector3f Anchor575nm{0.4788f, 0.5202f, 0.0010f};
constexpr TVector3f Anchor475nm{0.1096f, 0.0868f, 0.8036f};
constexpr TVector3f Anchor660nm{0.7300f, 0.2700f, 0.0f};
constexpr TVector3f Anchor485nm{0.0687f, 0.2007f, 0.7306f};
constexpr TVector3f EqualEnergy{0.33333f, 0.33333f, 0.33333f};

}  // namespace

TVector3f TMatrix3f::Transform(const TVector3f& V) const {
  const auto& m = M_;
  return {m[0] * V[0] + m[1] * V[1] + m[2] * V[2], m[3] * V[0] + m[4] * V[1] + m[5] * V[2],
          m[6] * V[0] + m[7] * V[1] + m[8] * V[2]};
}

TMatrix3f TMatrix3f::Inverse() const {
  double a[9];
  for (int i = 0; i < 9; ++i) a[i] = M_[static_cast<std::size_t>(i)];
  const double C00 = a[4] * a[8] - a[5] * a[7];
  const double C01 = a[5] * a[6] - a[3] * a[8];
  const double C02 = a[3] * a[7] - a[4] * a[6];
  const double Det = a[0] * C00 + a[1] * C01 + a[2] * C02;
  const double Inv[9] = {
      C00 / Det, (a[2] * a[7] - a[1] * a[8]) / Det, (a[1] * a[5] - a[2] * a[4]) / Det,
      C01 / Det, (a[0] * a[8] - a[2] * a[6]) / Det, (a[2] * a[3] - a[0] * a[5]) / Det,
      C02 / Det, (a[1] * a[6] - a[0] * a[7]) / Det, (a[0] * a[4] - a[1] * a[3]) / Det,
  };
  std::array<float, 9> Out;
  for (int i = 0; i < 9; ++i) Out[static_cast<std::size_t>(i)] = static_cast<float>(Inv[i]);
  return TMatrix3f(Out);
}

TToneRproductionCurve::TToneRproductionCurve(float Gamma) : Gamma_(Gamma) { TToneRproductionCurve::Build(); }

void TToneRproductionCurve::Build() {
  for (int i = 0; i < 256; ++i) {
    const float X = static_cast<float>(i) / 255.0f;
    ToLinear_[static_cast<std::size_t>(i)] = ClampByte(static_cast<std::int64_t>(std::floor(std::pow(X, Gamma_) * 255.0f + 0.5f)));
    FromLinear_[static_cast<std::size_t>(i)] =
        ClampByte(static_cast<std::int64_t>(std::floor(std::pow(X, 1.0f / Gamma_) * 255.0f + 0.5f)));
  }
}

TSRGBTRC::TSRGBTRC(float Gamma) {
  Gamma_ = Gamma;
  TSRGBTRC::Build();
}

void TSRGBTRC::Build() {
  for (int i = 0; i < 256; ++i) {
    const float V = static_cast<float>(i) * Inv255;
    const float ToLin = V <= 0.04045f ? V / 12.92f : std::pow((V + 0.055f) / 1.055f, Gamma_);
    const float FromLin = V <= 0.0031308f ? V * 12.92f : 1.055f * std::pow(V, 1.0f / Gamma_) - 0.055f;
    ToLinear_[static_cast<std::size_t>(i)] = ClampByte(RoundSingle(ToLin * 255.0f));
    FromLinear_[static_cast<std::size_t>(i)] = ClampByte(RoundSingle(FromLin * 255.0f));
  }
}

TSRGBTRCs::TSRGBTRCs() : Red_(2.2f), Green_(2.2f), Blue_(2.2f) {}

TVector3f TSRGBTRCs::PixelToLinear(TPixel24 P) const {
  const auto& T = Red_.ToLinear();
  return {T[P.R] * Inv255, T[P.G] * Inv255, T[P.B] * Inv255};
}

TPixel24 TSRGBTRCs::LinearToPixel(const TVector3f& Linear) const {
  const auto& T = Red_.FromLinear();
  auto Channel = [&](float C) { return T[ClampByte(RoundSingle(C * 255.0f))]; };
  return TPixel24{Channel(Linear[2]), Channel(Linear[1]), Channel(Linear[0])};
}

void TSimpleColorSpace::LoadDefaults() {
  XYZToLMS = TMatrix3f({0.3897f, 0.6890f, -0.0787f, -0.2298f, 1.1834f, 0.0464f, 0.0f, 0.0f, 1.0f});
  RGBToLMS = TMatrix3f({0.3057f, 0.6227f, 0.0453f, 0.1577f, 0.7697f, 0.0881f, 0.0193f, 0.1192f, 0.9505f});
  LMSToRGB = RGBToLMS.Inverse();
}

TDichromatSimulator::TDichromatSimulator() { TDichromatSimulator::SetColorBlindType(cbProtan); }

void TDichromatSimulator::SetColorBlindType(std::uint8_t Type) {
  ColorBlindType_ = Type;
  if (Type <= cbTritan) {
    Projection_ = Type;
    const bool Tritan = Type == cbTritan;
    AnchorA_ = ColorSpace_.XYZToLMS.Transform(Tritan ? Anchor660nm : Anchor575nm);
    AnchorB_ = ColorSpace_.XYZToLMS.Transform(Tritan ? Anchor485nm : Anchor475nm);
    Neutral_ = ColorSpace_.XYZToLMS.Transform(EqualEnergy);
  }
  UpdatePlanes();
}

void TDichromatSimulator::UpdatePlanes() {
  const TVector3f& A = AnchorA_;
  const TVector3f& B = AnchorB_;
  const TVector3f& E = Neutral_;
  NormalA_ = {E[1] * A[2] - E[2] * A[1], E[2] * A[0] - E[0] * A[2], E[0] * A[1] - E[1] * A[0]};
  NormalB_ = {E[1] * B[2] - E[2] * B[1], E[2] * B[0] - E[0] * B[2], E[0] * B[1] - E[1] * B[0]};
  for (std::size_t i = 0; i < 3; ++i) {
    InvNormalA_[i] = 1.0f / NormalA_[i];
    InvNormalB_[i] = 1.0f / NormalB_[i];
  }
  NeutralRatio_ = E[2] / E[0];
}

TVector3f TDichromatSimulator::Project(const TVector3f& LMS) const {
  const float L = LMS[0], M = LMS[1], S = LMS[2];
  switch (Projection_) {
    case cbDeutan: {
      const bool PlaneA = L != 0 && S < L * NeutralRatio_;
      const TVector3f& N = PlaneA ? NormalA_ : NormalB_;
      const TVector3f& Inv = PlaneA ? InvNormalA_ : InvNormalB_;
      return {L, -(N[0] * L + N[2] * S) * Inv[1], S};
    }
    case cbTritan: {
      const bool PlaneA = L != 0 && M < L * NeutralRatio_;
      const TVector3f& N = PlaneA ? NormalA_ : NormalB_;
      const TVector3f& Inv = PlaneA ? InvNormalA_ : InvNormalB_;
      return {L, M, -(N[0] * L + N[1] * M) * Inv[2]};
    }
    default: {
      const bool PlaneA = M != 0 && S < M * NeutralRatio_;
      const TVector3f& N = PlaneA ? NormalA_ : NormalB_;
      const TVector3f& Inv = PlaneA ? InvNormalA_ : InvNormalB_;
      return {-(N[1] * M + N[2] * S) * Inv[0], M, S};
    }
  }
}

TPixel24 TDichromatSimulator::Simulate(TPixel24 Pixel) const {
  return ColorSpace_.LMSToPixel(Project(ColorSpace_.PixelToLMS(Pixel)));
}

}  // namespace hv
