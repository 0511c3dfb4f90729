#pragma once

// The dichromat simulation as a lookup table: at construction every colour
// of a regular grid is simulated for all three types, and afterwards a
// simulation is one table read. The radar's block checker runs it on every
// pixel of every screen block.

#include <array>
#include <cstdint>
#include <vector>

#include "colour/ColorBlindSim.h"

namespace hv {

class TDichromatSimulatorCash : public TDichromatSimulator {
 public:
  // Builds the tables with 6 bits per channel (2,359,296 bytes in all). No
  // table is active until SetColorBlindType is called.
  TDichromatSimulatorCash();

  std::uint8_t Bits() const { return Bits_; }
  int Size() const { return Size_; }
  // Clamped to 2..8, then all three tables are rebuilt; afterwards no table
  // is active until the next SetColorBlindType.
  void SetBits(std::uint8_t Bits);

  // The base's behaviour, then the table of the type becomes active (0, 1
  // and 2; any other value keeps the active table).
  void SetColorBlindType(std::uint8_t Type) override;
  bool HasActiveTable() const { return Active_ != nullptr; }

  // A table read at the cell's lowest corner: with 6 bits, channel values
  // 252..255 all give the simulation of 252. Before any table is active
  // the pixel comes back unchanged.
  TPixel24 Simulate(TPixel24 Pixel) const override {
    if (Active_ == nullptr) return Pixel;
    const std::size_t Offset =
        ((static_cast<std::size_t>(Pixel.B >> Shift_) * SizeSquared_) + static_cast<std::size_t>(Pixel.G >> Shift_) * Size_ +
         static_cast<std::size_t>(Pixel.R >> Shift_)) * 3;
    return TPixel24{(*Active_)[Offset], (*Active_)[Offset + 1], (*Active_)[Offset + 2]};
  }

 private:
  std::uint8_t Bits_ = 0;
  std::uint8_t Shift_ = 8;
  std::size_t Size_ = 0;
  std::size_t SizeSquared_ = 0;
  std::array<std::vector<std::uint8_t>, 3> Tables_;
  const std::vector<std::uint8_t>* Active_ = nullptr;
};

}  // namespace hv
