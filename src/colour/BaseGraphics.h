#pragma once

// Colour conversions and 24-bit pixel helpers shared by every filter, the
// colour-range model, the colour information panel and the block checker.
//
// Their ranges and rounding are behaviour: a filter's output pixels follow
// from them bit for bit. The arithmetic reproduces the x87 code these
// conversions come from: constants such as 1/255 and every intermediate are
// 80-bit extended, and a value is rounded to single (or double) precision
// exactly where it is stored in a variable of that type. Round means round
// half to even; Trunc truncates toward zero; Frac(x) = x - Trunc(x).

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "colour/Bitmap24.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the colour maths needs x87 80-bit extended precision for long double (GCC on x86-64)");

namespace hv {

// Red in byte 0, green in byte 1, blue in byte 2; byte 3 is 0 for plain
// colours and is ignored by these helpers.
using TColor = std::uint32_t;

// H is a fraction of a full turn in [0, 1): 0 red, 1/3 green, 2/3 blue.
// S, V and L are in [0, 1].
struct THSVColor {
  float H = 0;
  float S = 0;
  float V = 0;
};
struct THSLColor {
  float H = 0;
  float S = 0;
  float L = 0;
};

using TLumaHistogram = std::array<std::int32_t, 256>;

struct THistogramBounds {
  int Low = 0;   // 0..255, or 256 when no index qualifies
  int High = 0;  // 0..255, or -1 when no index qualifies
};

THSVColor RGBToHSV(TPixel24 Pixel);
// Out-of-range input (V > 1) is clamped to 0..255 per channel.
TPixel24 HSVToRGB(THSVColor Colour);
THSLColor RGBToHSL(TPixel24 Pixel);
// H may lie outside [0, 1): HueToRGB wraps it (the hue-shift filter relies on it).
TPixel24 HSLToRGB(THSLColor Colour);
float HueToRGB(double M1, double M2, double H);

// (R*76 + G*150 + B*29) div 255, in 0..255.
inline int LumaOf(TPixel24 Pixel) {
  return static_cast<int>((Pixel.R * 76u + Pixel.G * 150u + Pixel.B * 29u) / 255u);
}

TLumaHistogram MakeLumaHistogram(TConstBitmap24View Bitmap);

// Low: first index whose running share from 0 upward is strictly above
// LowRatio; High: first index, counting down from 255, whose running share
// from the top is strictly above HighRatio. Total <= 0 gives 0 and 255.
THistogramBounds FindHistogramBounds(const std::array<std::int32_t, 256>& Counts, std::int64_t Total,
                                     float LowRatio, float HighRatio);

constexpr std::uint8_t ClampByte(std::int64_t Value) {
  return Value < 0 ? 0 : Value > 255 ? 255 : static_cast<std::uint8_t>(Value);
}

constexpr TPixel24 ColorToRGBTriple(TColor Colour) {
  return TPixel24{static_cast<std::uint8_t>(Colour >> 16), static_cast<std::uint8_t>(Colour >> 8),
                  static_cast<std::uint8_t>(Colour)};
}
constexpr TColor RGBToColor(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
  return TColor{Red} | TColor{Green} << 8 | TColor{Blue} << 16;
}
// Exchanges bytes 0 and 2, keeps byte 1, clears byte 3: converts between the
// TColor layout and 0x00RRGGBB.
constexpr std::uint32_t SwapRedBlue(std::uint32_t Colour) {
  return (Colour & 0xFFu) << 16 | (Colour & 0xFF00u) | (Colour >> 16 & 0xFFu);
}

// A pixel packed as blue in byte 0, green in byte 1, red in byte 2, and back.
constexpr std::uint32_t PackPixel(TPixel24 Pixel) {
  return std::uint32_t{Pixel.R} << 16 | std::uint32_t{Pixel.G} << 8 | Pixel.B;
}
constexpr TPixel24 UnpackPixel(std::uint32_t Packed) {
  return TPixel24{static_cast<std::uint8_t>(Packed), static_cast<std::uint8_t>(Packed >> 8),
                  static_cast<std::uint8_t>(Packed >> 16)};
}

// The colour table of an 8-bit indexed grey image: entry i is grey level
// i (mod 256), as 0xAARRGGBB with opaque alpha (the layout QImage takes).
std::vector<std::uint32_t> CreateGrayPalette(std::uint16_t Count = 256);

// Round half to even, as the floating-point unit does in its default mode.
std::int64_t RoundHalfEven(long double Value);

// X - Trunc(X): negative or zero for negative X.
inline long double Frac(long double X) { return X - std::trunc(X); }

}  // namespace hv
