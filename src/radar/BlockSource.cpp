#include "radar/BlockSource.h"

#include <algorithm>
#include <cstring>

namespace hv {

void TBitmapBlockSource::CopyBlock(int Left, int Top, TBitmap24View Dst) {
  for (int y = 0; y < Dst.Height(); ++y) {
    TPixel24* Out = Dst.ScanLine(y);
    std::fill_n(Out, Dst.Width(), TPixel24{});
    const int SrcY = Top + y;
    if (SrcY < 0 || SrcY >= Picture_.Height()) continue;
    const int From = std::max(Left, 0);
    const int To = std::min(Left + Dst.Width(), Picture_.Width());
    if (From < To)
      std::memcpy(Out + (From - Left), Picture_.ScanLine(SrcY) + From, static_cast<std::size_t>(To - From) * 3);
  }
}

}  // namespace hv
