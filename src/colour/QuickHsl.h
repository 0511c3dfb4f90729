#pragma once

// RGBToHSL and HSLToRGB with the very same results, bit for bit, in
// double-precision arithmetic: the filters call these for every pixel.
//
// Why double gives the same singles as the extended-precision originals:
// - L, S and 1/d are quotients of small integers (at most 510). Such a
//   quotient is never the midpoint between two singles (a midpoint needs 25
//   significant bits), and it lies at least 2^-33 of its size away from
//   every midpoint, far more than the error of either computation (2^-52 in
//   double, 2^-63 in extended), so both round to the same single.
// - H = p / 6, with p = (G - B) * inv (+ 2 or + 4) exact in double. p / 6 is
//   either a midpoint itself or at least 2^-32 of its size away from one. At
//   an exact midpoint the extended product with the constant 1/6 (which is
//   2^-65 too large) still rounds to the midpoint, so both round half to
//   even; hence one correctly rounded division matches it.
// - In HSLToRGB, m1 and m2 are exact in both (the products need at most 57
//   bits). Each channel rounds two values to singles: the hue fraction x and
//   the result of HueToRGB. Both are computed here within about 2^-50 of
//   their size of the extended values; wherever such a value lies closer
//   than that to the edge between two singles (a few pixels in a million)
//   the original converts the pixel. Everything after those roundings is
//   exact in double.

#include <cmath>
#include <cstdint>

#include "colour/BaseGraphics.h"

namespace hv {

namespace quickhsl {

// Beyond this the double hue loses too many bits; such hues take the original.
inline constexpr float MaxHue = 1024.0f;

struct TRecipTable {
  double R[512];
  constexpr TRecipTable() : R{} {
    R[0] = 0;
    for (int i = 1; i < 512; ++i) R[i] = 1.0 / i;
  }
};
inline constexpr TRecipTable Recip{};

}  // namespace quickhsl

// RGBToHSL, bit for bit.
inline THSLColor RGBToHSLQuick(TPixel24 Pixel) {
  const int R = Pixel.R, G = Pixel.G, B = Pixel.B;
  const int Max = R > G ? (R > B ? R : B) : (G > B ? G : B);
  const int Min = R < G ? (R < B ? R : B) : (G < B ? G : B);
  const int D = Max - Min;
  const int Sum = Max + Min;

  THSLColor C;
  C.L = static_cast<float>(Sum * quickhsl::Recip.R[510]);
  if (D == 0) return C;
  const float Inv = static_cast<float>(quickhsl::Recip.R[D]);
  C.S = static_cast<float>(D * quickhsl::Recip.R[C.L <= 0.5f ? Sum : 510 - Sum]);
  // Red is tested first, then green. Chosen as integers, without branches:
  // which channel is the largest is beyond prediction on a photo.
  const int Num = Max == R ? G - B : Max == G ? B - R : R - G;
  const int Off = Max == R ? 0 : Max == G ? 2 : 4;
  const double P = Num * static_cast<double>(Inv) + Off;  // exact; + 0 changes nothing
  const float H = static_cast<float>(P / 6.0);
  const float Wrapped = static_cast<float>(H + 1.0);
  C.H = H < 0 ? Wrapped : H;
  return C;
}

namespace quickhsl {

// The extended constants 1/3 and 2/3 of the originals, each held exactly as
// a sum of two doubles.
inline constexpr long double ThirdL = 1.0L / 3.0L;
inline constexpr long double TwoThirdsL = 2.0L / 3.0L;
inline constexpr double ThirdHi = static_cast<double>(ThirdL);
inline constexpr double ThirdLo = static_cast<double>(ThirdL - ThirdHi);
inline constexpr double TwoThirdsHi = static_cast<double>(TwoThirdsL);
inline constexpr double TwoThirdsLo = static_cast<double>(TwoThirdsL - TwoThirdsHi);

// Whether every value within Error of X rounds to the same single.
inline bool SameSingle(double X, double Error) {
  return static_cast<float>(X - Error) == static_cast<float>(X + Error);
}

// Round half to even of a value in [0, 256) that is exact in double.
inline std::int32_t RoundByte(double Y) {
  auto K = static_cast<std::int32_t>(Y + 0.5);
  if (static_cast<double>(K) - 0.5 == Y && (K & 1)) --K;
  return K;
}

// One channel of HSLToRGB: Round(HueToRGB(m1, m2, h) * 255) for the hue
// argument Hue + Offset (Offset -1/3, 0 or +1/3). The singles the original
// rounds to (the hue fraction x and the HueToRGB result) are rounded here
// from double values whose error is far below what could change them; where
// a value lies too close to the edge between two singles, Ok is cleared and
// the caller asks the original.
inline std::int32_t Channel(double M1, double M2, float Hue, int Offset, bool& Ok) {
  // h = Hue + Offset / 3, rounded to double as the original hands it over.
  const double H = Offset == 0 ? Hue : Hue + Offset * ThirdHi;
  const double Whole = static_cast<double>(static_cast<std::int64_t>(H));
  const double Fraction = H - Whole;  // exact; negative for negative h
  float X = static_cast<float>(Fraction);
  if (Offset != 0) {
    // h carries an error of at most 2^-51 (|h| + 1) < 2^-40 here: the fraction
    // must be clear of the edges of its single and of 0 and 1.
    constexpr double Error = 0x1p-40;
    if (!SameSingle(Fraction, Error) || std::fabs(Fraction) < Error || std::fabs(Fraction) > 1 - Error) Ok = false;
  }
  if (X > 1)
    X = static_cast<float>(static_cast<double>(X) - 1.0);
  else if (X < 0)
    X = static_cast<float>(static_cast<double>(X) + 1.0);

  const double x = X;
  double R;
  if (6 * x < 1) {
    R = M1 + (M2 - M1) * x * 6;
  } else if (2 * x < 1) {
    return RoundByte(static_cast<double>(static_cast<float>(M2)) * 255.0);
  } else if (3 * x < 2) {
    const double Rest = (TwoThirdsHi - x) + TwoThirdsLo;  // 2/3 - x within 2^-53 of the extended one
    R = M1 + (M2 - M1) * Rest * 6;
  } else {
    return RoundByte(static_cast<double>(static_cast<float>(M1)) * 255.0);
  }
  // R is within 2^-50 of its size of the extended value (no cancellation:
  // every term is positive), so it rounds to the same single unless it lies
  // that close to the edge between two.
  if (!SameSingle(R, R * 0x1p-47)) Ok = false;
  return RoundByte(static_cast<double>(static_cast<float>(R)) * 255.0);
}

}  // namespace quickhsl

// HSLToRGB, bit for bit (the rare channel close to the edge between two
// singles, and hues beyond +-1024 turns, go through HSLToRGB itself).
inline TPixel24 HSLToRGBQuick(THSLColor Colour) {
  // The error bounds above hold for L and S in [0, 1]; anything else (no
  // filter makes it) takes the original.
  if (!(Colour.L >= 0 && Colour.L <= 1 && Colour.S >= 0 && Colour.S <= 1)) return HSLToRGB(Colour);
  if (Colour.S == 0) {
    const auto Grey = static_cast<std::uint8_t>(quickhsl::RoundByte(static_cast<double>(Colour.L) * 255.0));
    return TPixel24{Grey, Grey, Grey};
  }
  if (!(Colour.H < quickhsl::MaxHue && Colour.H > -quickhsl::MaxHue)) return HSLToRGB(Colour);
  const double L = Colour.L, S = Colour.S;
  // Both exact, as in the original: the products need at most 57 bits.
  const double M2 = Colour.L <= 0.5f ? L * (1 + S) : L + S - L * S;
  const double M1 = 2 * L - M2;
  bool Ok = true;
  const std::int32_t R = quickhsl::Channel(M1, M2, Colour.H, 1, Ok);
  const std::int32_t G = quickhsl::Channel(M1, M2, Colour.H, 0, Ok);
  const std::int32_t B = quickhsl::Channel(M1, M2, Colour.H, -1, Ok);
  if (!Ok) return HSLToRGB(Colour);
  return TPixel24{static_cast<std::uint8_t>(B), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(R)};
}

// How many pixels ShiftHueRun converts at a time: Auto takes the best the
// processor has; the others are there so that tests can run each kind.
enum class TLanes { Auto, None, Avx2, Avx512 };
// Whether this processor runs that kind (None and Auto always).
bool LanesSupported(TLanes Lanes);

// Out[i] = HSLToRGBQuick of RGBToHSLQuick(In[i]) with HueShiftTurns added
// to the hue as a single, for Count pixels, several at a time
// (QuickHslRun.cpp); the same bytes whatever Lanes is.
void ShiftHueRun(const TPixel24* In, TPixel24* Out, int Count, float HueShiftTurns, TLanes Lanes = TLanes::Auto);

// The hue turned by half a turn and wrapped into one, S and L kept: the
// colour ranges' hue inversion, H = Frac(H + 0.5) as a single.
inline TPixel24 InvertHueQuick(TPixel24 Pixel) {
  THSLColor C = RGBToHSLQuick(Pixel);
  const double Turned = C.H + 0.5;  // exact; H is in [0, 1]
  C.H = static_cast<float>(Turned - static_cast<double>(static_cast<std::int64_t>(Turned)));
  return HSLToRGBQuick(C);
}

// Out[i] = InvertHueQuick(In[i]) for Count pixels, several at a time, as
// ShiftHueRun.
void InvertHueRun(const TPixel24* In, TPixel24* Out, int Count, TLanes Lanes = TLanes::Auto);

}  // namespace hv
