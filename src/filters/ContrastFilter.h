#pragma once

#include <array>
#include <cstdint>

#include "filters/HvFilter.h"

namespace hv {

// Stretches or equalises the tonal range so that faint colour differences
// become larger.
//   ContrastCorrectType 0: level stretch over the coloured pixels (near-greys
//     darker than 40 or lighter than 210, such as black text on white, are
//     left out of the statistics), one table for all three channels;
//   1: histogram equalisation on luma, the mapping applied to each channel;
//   anything else: writes nothing (Dst keeps what the caller put there).
class TContrastFilter : public TCustomFilter {
 public:
  static constexpr std::string_view StaticClassName = "TContrastFilter";
  std::string_view ClassName() const override { return StaticClassName; }

  std::uint8_t ContrastCorrectType() const { return ContrastCorrectType_; }
  void SetContrastCorrectType(std::uint8_t Type) { ContrastCorrectType_ = Type; }

  void PrepareConvert(TConstBitmap24View Src) override;
  void ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const override;
  void LoadFromIniFile(const TMemIniFile& Ini, std::string_view Section) override;
  void SaveToIniFile(TMemIniFile& Ini, std::string_view Section) const override;

  using TTable = std::array<std::uint8_t, 256>;
  // Entry i = ClampByte(((i - Low) * 255) div (High - Low)), truncating;
  // the identity when High - Low <= 0.
  static TTable BuildLevelTable(int High, int Low);

 private:
  void PrepareLevelStretch(TConstBitmap24View Src);
  void PrepareLumaEqualisation(TConstBitmap24View Src);

  std::uint8_t ContrastCorrectType_ = 0;
  // Working storage refilled by every conversion: red, green, blue.
  std::array<TTable, 3> Tables_{};
};

}  // namespace hv
