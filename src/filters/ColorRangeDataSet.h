#pragma once

// The data set of hue ranges that the limit-colour-range filter loads from a
// filter file and consults for every pixel: an ordered list of items, each a
// hue range with a saturation threshold and a conversion, and what happens
// to the pixels no item takes. The editable model the hue-circle editor
// turns (ColorRange.h) is copied to and from it.
//
// Angles are hue angles in degrees: 0 red, 120 green, 240 blue, kept in
// tenths of a degree.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "colour/BaseGraphics.h"

namespace hv {

class TColorRange;
class TColorRangeDataSet;

// The three conversions an item can apply.
enum TConvertType : std::uint8_t { ctFill = 0, ctInvertHue = 1, ctGreyscale = 2 };
// What happens to a pixel that no item converts.
enum TOutOfRangeStyle : std::uint8_t { orsFill = 0, orsLetThrough = 1 };

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The system button-face colour: resolved to RGB only where it is painted.
inline constexpr TColor clBtnFace = 0xFF00000F;

class TColorRangeDataPieItem {
 public:
  explicit TColorRangeDataPieItem(TColorRangeDataSet* Owner = nullptr) : Owner_(Owner) {}

  // Degrees are rounded to tenths (half to even) and normalised into
  // 0..3600 tenths: above 3600 wraps (3601 -> 1), below 0 wraps upward
  // (-100 -> 3500); exactly 3600 stays, and -3600 becomes 3600.
  void SetStartAngle(float Degrees) { StartTenths_ = NormaliseTenths(Degrees); }
  void SetEndAngle(float Degrees) { EndTenths_ = NormaliseTenths(Degrees); }
  float GetStartAngle() const { return TenthsToDegrees(StartTenths_); }
  float GetEndAngle() const { return TenthsToDegrees(EndTenths_); }
  std::int32_t StartAngleTenths() const { return StartTenths_; }
  std::int32_t EndAngleTenths() const { return EndTenths_; }

  // Clamped to [0, 1]; a pixel must have an HSL saturation strictly above it.
  void SetSaturationLowerLimit(float Value);
  float SaturationLowerLimit() const { return SaturationLowerLimit_; }
  void SetConvertType(std::uint8_t Type) { ConvertType_ = Type; }
  std::uint8_t ConvertType() const { return ConvertType_; }
  void SetConvertColor(TColor Colour) { ConvertColor_ = Colour; }
  TColor ConvertColor() const { return ConvertColor_; }
  TColorRangeDataSet* Owner() const { return Owner_; }

  // Runs clockwise from start to end, both ends inclusive, wrapping through 0
  // when end <= start; so start == end covers the whole circle.
  bool ContainsHue(float HueDegrees) const;
  // The item's conversion of a pixel: fill with ConvertColor, invert the hue
  // (half a turn, S and L kept), or greyscale by luma. Any other
  // ConvertType (only a hand-edited file has one) leaves the pixel as it is.
  TPixel24 Convert(TPixel24 Pixel) const;

  static std::int32_t NormaliseTenths(float Degrees);
  static float TenthsToDegrees(std::int32_t Tenths);

 private:
  TColorRangeDataSet* Owner_;
  std::int32_t StartTenths_ = 0;
  std::int32_t EndTenths_ = 0;
  float SaturationLowerLimit_ = 0;
  TColor ConvertColor_ = clBlack;
  std::uint8_t ConvertType_ = ctFill;
};

class TColorRangeDataSet {
 public:
  TColorRangeDataSet() = default;
  TColorRangeDataSet(const TColorRangeDataSet&) = delete;
  TColorRangeDataSet& operator=(const TColorRangeDataSet&) = delete;

  TColorRangeDataPieItem& Add();
  void Clear() { Items_.clear(); }
  int Count() const { return static_cast<int>(Items_.size()); }
  TColorRangeDataPieItem& Items(int Index) const { return *Items_.at(static_cast<std::size_t>(Index)); }

  const std::string& Name() const { return Name_; }
  void SetName(std::string Name) { Name_ = std::move(Name); }
  TColor InnerCircleBrushColor() const { return InnerCircleBrushColor_; }
  void SetInnerCircleBrushColor(TColor Colour) { InnerCircleBrushColor_ = Colour; }
  std::uint8_t InnerCircleBrushStyle() const { return InnerCircleBrushStyle_; }
  void SetInnerCircleBrushStyle(std::uint8_t Style) { InnerCircleBrushStyle_ = Style; }

  // The per-pixel rule of the limit-colour-range filter: the first item
  // whose range holds the pixel's hue and whose saturation limit the pixel
  // exceeds converts it; an item whose range holds the hue but whose limit
  // is not exceeded is passed over, and the next item starts again from the
  // source pixel. A pixel no item takes gets the out-of-range result: the
  // InnerCircleBrushColor (style 0) or itself (any other style).
  TPixel24 ConvertPixel(TPixel24 Pixel) const;

  // ConvertPixel over rows FirstRow .. EndRow - 1 of Src into Dst (same
  // size), with the same results through the double-precision conversions
  // of QuickHsl.h and a table of which items hold each hue, rebuilt when
  // the items have changed since the last call. Rows may be split between
  // threads.
  void ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const;

  // Up to this many items go through the table; more are walked per pixel.
  static constexpr std::size_t MaxTableItems = 64;

  // Editable model -> data set (the custom filter dialog, at every change).
  void AssignFromColorRange(const TColorRange& Range);
  // Data set -> editable model (when the dialog is shown).
  void AssignToColorRange(TColorRange& Range) const;

 private:
  // What of an item the conversion table depends on, compared bit for bit.
  struct TItemState {
    std::int32_t StartTenths, EndTenths;
    float Limit;
    TColor Colour;
    std::uint8_t Type;
    friend bool operator==(const TItemState& A, const TItemState& B) {
      return A.StartTenths == B.StartTenths && A.EndTenths == B.EndTenths &&
             std::memcmp(&A.Limit, &B.Limit, sizeof A.Limit) == 0 && A.Colour == B.Colour && A.Type == B.Type;
    }
  };
  struct TCandidate;
  struct TTable;
  // The table for these items: the last one when they are unchanged.
  std::shared_ptr<const TTable> TableFor(std::vector<TItemState> Items) const;

  std::vector<std::unique_ptr<TColorRangeDataPieItem>> Items_;
  mutable std::mutex TableLock_;
  mutable std::shared_ptr<const TTable> Table_;
  std::string Name_;
  TColor InnerCircleBrushColor_ = clBlack;
  std::uint8_t InnerCircleBrushStyle_ = orsFill;
};

// The names shown for the three conversion types, in order.
inline constexpr std::string_view ConvertTypeNames[] = {"塗り", "反転", "グレースケール"};

}  // namespace hv
