#pragma once

// Hue ranges ("pies" on a hue circle), each with a saturation threshold and a
// way of converting the colours that fall into it.
//
// - The data set (TColorRangeDataSet, TColorRangeDataPieItem) is the compact
//   form the limit-colour-range filter loads from a filter file and consults
//   for every pixel.
// - The editable model (TColorRange with its pie and line items and the
//   THSVCircle settings) is what the hue-circle editor draws and turns with
//   the mouse; the custom filter dialog copies between the two.
//
// Angles are hue angles in degrees: 0 red, 120 green, 240 blue. The data set
// keeps them in tenths of a degree; the model's lines keep radians measured
// clockwise from the top of the circle.

#include <cstdint>
#include <functional>
#include <memory>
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

// ---------------------------------------------------------------------------
// Data set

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

  // Editable model -> data set (the custom filter dialog, at every change).
  void AssignFromColorRange(const TColorRange& Range);
  // Data set -> editable model (when the dialog is shown).
  void AssignToColorRange(TColorRange& Range) const;

 private:
  std::vector<std::unique_ptr<TColorRangeDataPieItem>> Items_;
  std::string Name_;
  TColor InnerCircleBrushColor_ = clBlack;
  std::uint8_t InnerCircleBrushStyle_ = orsFill;
};

// ---------------------------------------------------------------------------
// Editable model

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

class TColorRangePieItem;

class TCustomColorRangeItem {
 public:
  using TNotifyEvent = std::function<void(TCustomColorRangeItem& Sender)>;

  explicit TCustomColorRangeItem(TColorRange* ColorRange) : ColorRange_(ColorRange) {}
  virtual ~TCustomColorRangeItem() = default;
  TCustomColorRangeItem(const TCustomColorRangeItem&) = delete;
  TCustomColorRangeItem& operator=(const TCustomColorRangeItem&) = delete;

  TColorRange* ColorRange() const { return ColorRange_; }
  TCustomColorRangeItem* Parent() const { return Parent_; }

  TNotifyEvent OnChange;
  // Calls OnChange when one is assigned.
  virtual void Changed(TCustomColorRangeItem& Sender);

 protected:
  friend class TColorRangePieItems;
  TColorRange* ColorRange_;
  TCustomColorRangeItem* Parent_ = nullptr;
};

// One edge of a pie. Angle in radians clockwise from the top, kept in [0, 2pi].
class TColorRangeLineItem : public TCustomColorRangeItem {
 public:
  TColorRangeLineItem(TColorRange* ColorRange, TColorRangePieItem* Pie);

  // Values above a turn wrap down, negative values wrap up (-360 gives 360).
  void SetAngleDegrees(float Degrees);
  void SetAngle(float Radians);
  float GetAngleDegrees() const;
  float GetAngle() const { return Angle_; }
  bool IsStartLine() const;
  TColorRangePieItem* Pie() const;

 private:
  float Angle_ = 0;
};

class TColorRangePieItem : public TCustomColorRangeItem {
 public:
  explicit TColorRangePieItem(TColorRange* ColorRange = nullptr);

  TColorRangeLineItem& StartLine() { return *StartLine_; }
  TColorRangeLineItem& EndLine() { return *EndLine_; }
  const TColorRangeLineItem& StartLine() const { return *StartLine_; }
  const TColorRangeLineItem& EndLine() const { return *EndLine_; }

  void SetStartAngle(float Degrees);
  void SetEndAngle(float Degrees);
  float GetStartAngle() const { return StartLine_->GetAngleDegrees(); }
  float GetEndAngle() const { return EndLine_->GetAngleDegrees(); }
  // Not clamped here; the data set clamps when it takes the value.
  void SetSaturationLowerLimit(float Value);
  float SaturationLowerLimit() const { return SaturationLowerLimit_; }
  void SetConvertType(std::uint8_t Type);
  std::uint8_t ConvertType() const { return ConvertType_; }
  void SetConvertColor(TColor Colour);
  TColor ConvertColor() const { return ConvertColor_; }

 private:
  friend class TColorRangePieItems;
  std::unique_ptr<TColorRangeLineItem> StartLine_;
  std::unique_ptr<TColorRangeLineItem> EndLine_;
  TColor ConvertColor_ = clWhite;
  float SaturationLowerLimit_ = 0.01f;
  std::uint8_t ConvertType_ = ctFill;
};

class TColorRangePieItems : public TCustomColorRangeItem {
 public:
  explicit TColorRangePieItems(TColorRange* ColorRange) : TCustomColorRangeItem(ColorRange) {}

  // Takes ownership, links the pie to this collection, appends, notifies.
  TColorRangePieItem& Add(std::unique_ptr<TColorRangePieItem> Pie);
  TColorRangePieItem& Add() { return Add(std::make_unique<TColorRangePieItem>(ColorRange_)); }
  void Clear();
  int Count() const { return static_cast<int>(List_.size()); }
  TColorRangePieItem& Items(int Index) const { return *List_.at(static_cast<std::size_t>(Index)); }

  // Changes are passed on to the colour range only while no batch runs;
  // the last EndUpdate passes on one change.
  void BeginUpdate() { ++UpdateCount_; }
  void EndUpdate();
  int UpdateCount() const { return UpdateCount_; }

  // The pie or line last found under the mouse; decides what is highlighted.
  TCustomColorRangeItem* SelectedItem() const { return SelectedItem_; }
  void SetSelectedItem(TCustomColorRangeItem* Item);

  void Changed(TCustomColorRangeItem& Sender) override;

 private:
  std::vector<std::unique_ptr<TColorRangePieItem>> List_;
  TCustomColorRangeItem* SelectedItem_ = nullptr;
  int UpdateCount_ = 0;
};

// The picture of the hue circle and its settings. Every setter does nothing
// when the value is unchanged; otherwise it stores the value, repaints the
// bitmap and fires the owning colour range's OnChange.
class THSVCircle {
 public:
  explicit THSVCircle(TColorRange* Owner) : Owner_(Owner) {}

  int OuterDiameter() const { return OuterDiameter_; }
  int InnerDiameter() const { return InnerDiameter_; }
  // The inner diameter never exceeds the outer: the outer takes the larger of
  // the value and the current inner, the inner the smaller of the value and
  // the current outer. So the order of two calls matters.
  void SetOuterDiameter(int Pixels);
  void SetInnerDiameter(int Pixels);
  TColor BackColor() const { return BackColor_; }
  void SetBackColor(TColor Colour);
  TColor InnerCircleBrushColor() const { return InnerCircleBrushColor_; }
  void SetInnerCircleBrushColor(TColor Colour);
  std::uint8_t InnerCircleBrushStyle() const { return InnerCircleBrushStyle_; }
  void SetInnerCircleBrushStyle(std::uint8_t Style);
  bool ShowScale() const { return ShowScale_; }
  void SetShowScale(bool Show);
  int ScaleStep() const { return ScaleStep_; }
  void SetScaleStep(int Degrees);
  int Margin() const { return Margin_; }
  void SetMargin(int Pixels);

  // The painted circle. The editor installs OnRepaint, which paints Bitmap
  // from the settings; without it the bitmap stays as it is.
  TBitmap24 Bitmap;
  std::function<void(THSVCircle&)> OnRepaint;
  void Repaint();

 private:
  template <typename T>
  void Set(T& Field, T Value);

  TColorRange* Owner_;
  int OuterDiameter_ = 150;
  int InnerDiameter_ = 120;
  TColor BackColor_ = clBtnFace;
  TColor InnerCircleBrushColor_ = clBlack;
  std::uint8_t InnerCircleBrushStyle_ = orsFill;
  bool ShowScale_ = true;
  int ScaleStep_ = 60;
  int Margin_ = 3;
};

class TColorRange {
 public:
  using TNotifyEvent = std::function<void()>;

  TColorRange();
  TColorRange(const TColorRange&) = delete;
  TColorRange& operator=(const TColorRange&) = delete;

  THSVCircle& Circle() { return Circle_; }
  const THSVCircle& Circle() const { return Circle_; }
  TColorRangePieItems& PieItems() { return PieItems_; }
  const TColorRangePieItems& PieItems() const { return PieItems_; }

  TPoint Center() const { return Center_; }
  void SetCenter(TPoint Center);

  TColor InnerCircleBrushColor() const { return Circle_.InnerCircleBrushColor(); }
  void SetInnerCircleBrushColor(TColor Colour) { Circle_.SetInnerCircleBrushColor(Colour); }
  std::uint8_t InnerCircleBrushStyle() const { return Circle_.InnerCircleBrushStyle(); }
  void SetInnerCircleBrushStyle(std::uint8_t Style) { Circle_.SetInnerCircleBrushStyle(Style); }
  int InnerDiameter() const { return Circle_.InnerDiameter(); }
  void SetInnerDiameter(int Pixels) { Circle_.SetInnerDiameter(Pixels); }
  int OuterDiameter() const { return Circle_.OuterDiameter(); }
  void SetOuterDiameter(int Pixels) { Circle_.SetOuterDiameter(Pixels); }

  // Fired for every change of the model or the circle's settings.
  TNotifyEvent OnChange;
  void Changed();

  // Drawn at 0, 120 and 240 degrees around the circle.
  static constexpr std::string_view LabelRed = "赤";
  static constexpr std::string_view LabelGreen = "緑";
  static constexpr std::string_view LabelBlue = "青";
  static constexpr int LineHandleSize = 7;
  static constexpr int LabelSpacing = 16;

 private:
  THSVCircle Circle_;
  TColorRangePieItems PieItems_;
  TPoint Center_;
};

// The names shown for the three conversion types, in order.
inline constexpr std::string_view ConvertTypeNames[] = {"塗り", "反転", "グレースケール"};

}  // namespace hv
