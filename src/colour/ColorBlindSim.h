#pragma once

// Dichromat simulation: the colour a viewer who lacks one cone type sees in
// place of a given colour (protan: no long-wave cones, deutan: no
// middle-wave cones, tritan: no short-wave cones).
//
// The method is the two-half-plane projection in LMS cone space: 8-bit
// values go to linear RGB through a tone curve, then to LMS; the missing
// cone's value is replaced by the one that puts the colour on one of two
// half-planes spanned by the neutral (equal-energy white) axis and a
// monochromatic anchor; the result goes back to 8-bit values. All arithmetic
// is single precision, each operation rounded to single as it happens; the
// tone curves are quantised to 8-bit tables.

#include <array>
#include <cstdint>

#include "colour/Bitmap24.h"

namespace hv {

using TVector3f = std::array<float, 3>;

// Nine singles, row-major.
class TMatrix3f {
 public:
  TMatrix3f() = default;
  explicit TMatrix3f(const std::array<float, 9>& Values) : M_(Values) {}
  void Assign(const TMatrix3f& Other) { M_ = Other.M_; }
  float operator()(int Row, int Column) const { return M_[static_cast<std::size_t>(Row * 3 + Column)]; }
  const std::array<float, 9>& Values() const { return M_; }
  // (m00 a + m01 b + m02 c, m10 a + m11 b + m12 c, m20 a + m21 b + m22 c).
  TVector3f Transform(const TVector3f& V) const;
  // The inverse, computed in double precision and rounded entry by entry.
  TMatrix3f Inverse() const;

 private:
  std::array<float, 9> M_{};
};

// A tone curve as two 8-bit tables. The base is a pure power law.
class TToneRproductionCurve {
 public:
  explicit TToneRproductionCurve(float Gamma);
  virtual ~TToneRproductionCurve() = default;

  float Gamma() const { return Gamma_; }
  const std::array<std::uint8_t, 256>& ToLinear() const { return ToLinear_; }
  const std::array<std::uint8_t, 256>& FromLinear() const { return FromLinear_; }
  // Fills both tables from Gamma.
  virtual void Build();

 protected:
  TToneRproductionCurve() = default;
  float Gamma_ = 1;
  std::array<std::uint8_t, 256> ToLinear_{};
  std::array<std::uint8_t, 256> FromLinear_{};
};

// The sRGB-shaped curve (linear toe, offset power segment) with the exponent
// Gamma, which the simulator sets to 2.2 rather than sRGB's 2.4.
class TSRGBTRC : public TToneRproductionCurve {
 public:
  explicit TSRGBTRC(float Gamma);
  void Build() override;
};

class TSRGBTRCs {
 public:
  TSRGBTRCs();
  // The red curve serves all three channels; the three are identical.
  TVector3f PixelToLinear(TPixel24 Pixel) const;
  TPixel24 LinearToPixel(const TVector3f& Linear) const;
  const TSRGBTRC& Red() const { return Red_; }

 private:
  TSRGBTRC Red_;
  TSRGBTRC Green_;
  TSRGBTRC Blue_;
};

class TSimpleColorSpace {
 public:
  TSimpleColorSpace() { LoadDefaults(); }

  // The cone matrices. LMSToRGB is the exact inverse of RGBToLMS (inverted
  // in double precision, each entry rounded to single), not the rounded
  // table the method was published with: that table's first row ends in
  // 0.0453 where the inverse has about 0.1558, so it would shift even the
  // colours the projection leaves alone, greys included. With the true
  // inverse the way back is the inverse of the way in, and a colour that a
  // dichromat sees as it is simulates to itself (up to the 8-bit tables).
  void LoadDefaults();

  TVector3f PixelToLMS(TPixel24 Pixel) const { return RGBToLMS.Transform(Curves.PixelToLinear(Pixel)); }
  TPixel24 LMSToPixel(const TVector3f& LMS) const { return Curves.LinearToPixel(LMSToRGB.Transform(LMS)); }

  TMatrix3f XYZToLMS;
  TMatrix3f RGBToLMS;
  TMatrix3f LMSToRGB;
  TSRGBTRCs Curves;
};

enum TColorBlindType : std::uint8_t { cbProtan = 0, cbDeutan = 1, cbTritan = 2 };

class TDichromatSimulator {
 public:
  TDichromatSimulator();
  virtual ~TDichromatSimulator() = default;
  TDichromatSimulator(const TDichromatSimulator&) = delete;
  TDichromatSimulator& operator=(const TDichromatSimulator&) = delete;

  std::uint8_t ColorBlindType() const { return ColorBlindType_; }
  // Stores the type. For 0, 1 and 2 also selects its projection and anchors;
  // any other value keeps the previous projection (only the planes are
  // recomputed, from the unchanged anchors).
  virtual void SetColorBlindType(std::uint8_t Type);
  virtual TPixel24 Simulate(TPixel24 Pixel) const;

  const TSimpleColorSpace& ColorSpace() const { return ColorSpace_; }
  const TVector3f& AnchorA() const { return AnchorA_; }
  const TVector3f& AnchorB() const { return AnchorB_; }
  const TVector3f& Neutral() const { return Neutral_; }
  // The projection in LMS space for the current type.
  TVector3f Project(const TVector3f& LMS) const;

 protected:
  void UpdatePlanes();

 private:
  TSimpleColorSpace ColorSpace_;
  std::uint8_t ColorBlindType_ = cbProtan;
  std::uint8_t Projection_ = cbProtan;
  TVector3f AnchorA_{}, AnchorB_{}, Neutral_{};
  TVector3f NormalA_{}, NormalB_{};
  TVector3f InvNormalA_{}, InvNormalB_{};
  float NeutralRatio_ = 0;
};

}  // namespace hv
