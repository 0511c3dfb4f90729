#include "colour/Bitmap24.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hv {

void TBitmap24::SetSize(int Width, int Height) {
  Width_ = std::max(Width, 0);
  Height_ = std::max(Height, 0);
  Stride_ = StrideFor(Width_);
  Bytes_.assign(static_cast<std::size_t>(Stride_) * static_cast<std::size_t>(Height_), 0);
}

void TBitmap24::Fill(TPixel24 Colour) {
  for (int y = 0; y < Height_; ++y) std::fill_n(ScanLine(y), Width_, Colour);
}

void CopyPixels(TConstBitmap24View Src, TBitmap24View Dst) {
  if (!Src.SameSize(Dst)) throw std::invalid_argument("CopyPixels: the bitmaps differ in size");
  for (int y = 0; y < Src.Height(); ++y)
    std::memcpy(Dst.ScanLine(y), Src.ScanLine(y), static_cast<std::size_t>(Src.Width()) * 3);
}

}  // namespace hv
