#include "colour/DichromatSimulatorCash.h"

#include <algorithm>

namespace hv {

TDichromatSimulatorCash::TDichromatSimulatorCash() { SetBits(6); }

void TDichromatSimulatorCash::SetBits(std::uint8_t Bits) {
  Bits_ = std::clamp<std::uint8_t>(Bits, 2, 8);
  Shift_ = static_cast<std::uint8_t>(8 - Bits_);
  Size_ = std::size_t{1} << Bits_;
  SizeSquared_ = Size_ * Size_;
  Active_ = nullptr;

  for (std::uint8_t Type = cbProtan; Type <= cbTritan; ++Type) {
    TDichromatSimulator::SetColorBlindType(Type);
    std::vector<std::uint8_t>& Table = Tables_[Type];
    Table.assign(Size_ * SizeSquared_ * 3, 0);
    std::size_t Offset = 0;
    for (std::size_t b = 0; b < Size_; ++b)
      for (std::size_t g = 0; g < Size_; ++g)
        for (std::size_t r = 0; r < Size_; ++r) {
          const TPixel24 Corner{static_cast<std::uint8_t>(b << Shift_), static_cast<std::uint8_t>(g << Shift_),
                                static_cast<std::uint8_t>(r << Shift_)};
          const TPixel24 Seen = TDichromatSimulator::Simulate(Corner);
          Table[Offset++] = Seen.B;
          Table[Offset++] = Seen.G;
          Table[Offset++] = Seen.R;
        }
  }
}

void TDichromatSimulatorCash::SetColorBlindType(std::uint8_t Type) {
  TDichromatSimulator::SetColorBlindType(Type);
  if (Type <= cbTritan) Active_ = &Tables_[Type];
}

}  // namespace hv
