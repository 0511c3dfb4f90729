#pragma once

// Small pictures and fingerprints shared by the core tests.

#include <cstdint>

#include "colour/BaseGraphics.h"
#include "filters/HvFilter.h"

namespace hv::test {

inline TPixel24 Rgb(int R, int G, int B) {
  return TPixel24{static_cast<std::uint8_t>(B), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(R)};
}

inline TBitmap24 Filled(int W, int H, TPixel24 P) {
  TBitmap24 B(W, H);
  B.Fill(P);
  return B;
}

// 4096 x 4096, each of the 2^24 colours once: pixel (x, y) is 0xRRGGBB = y << 12 | x.
inline TBitmap24 AllColours() {
  TBitmap24 B(4096, 4096);
  for (int y = 0; y < 4096; ++y)
    for (int x = 0; x < 4096; ++x) B.Pixel(x, y) = UnpackPixel(static_cast<std::uint32_t>(y) << 12 | x);
  return B;
}

// FNV-1a over the pixel bytes, row by row (padding excluded).
inline std::uint64_t Digest(TConstBitmap24View B) {
  std::uint64_t H = 1469598103934665603ull;
  for (int y = 0; y < B.Height(); ++y) {
    const auto* Row = reinterpret_cast<const std::uint8_t*>(B.ScanLine(y));
    for (int i = 0; i < B.Width() * 3; ++i) H = (H ^ Row[i]) * 1099511628211ull;
  }
  return H;
}

// As the view frame converts: into a fresh black bitmap of the source's size.
inline TBitmap24 Converted(TCustomFilter& F, TConstBitmap24View Src) {
  TBitmap24 Dst(Src.Width(), Src.Height());
  F.Convert(Src, Dst);
  return Dst;
}

}  // namespace hv::test
