#pragma once

#include <random>

#include "colour/BaseGraphics.h"

namespace hv::bench {

// A screen-like picture, the same on every run: white pages, gradients,
// noise, and red-green and blue-yellow detail.
inline TBitmap24 ScreenLike(int W, int H) {
  TBitmap24 B(W, H);
  std::mt19937 Rng(12345);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TPixel24& P = B.Pixel(x, y);
      switch ((x / 64 + y / 64) % 4) {
        case 0: P = TPixel24{255, 255, 255}; break;
        case 1: P = TPixel24{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y)}; break;
        case 2: P = UnpackPixel(Rng() & 0xFFFFFF); break;
        default: P = (x / 2) % 2 ? TPixel24{40, 40, 200} : TPixel24{40, 150, 60}; break;
      }
    }
  return B;
}

}  // namespace hv::bench
