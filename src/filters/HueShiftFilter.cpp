#include "filters/HueShiftFilter.h"

#include "colour/BaseGraphics.h"
#include "colour/QuickHsl.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace hv {

TPixel24 THueShiftFilter::ShiftHue(TPixel24 Pixel, float HueShiftTurns) {
  THSLColor C = RGBToHSL(Pixel);
  // A single-precision sum, deliberately not wrapped: HSLToRGB wraps the hue.
  C.H = C.H + HueShiftTurns;
  return HSLToRGB(C);
}

namespace {

// Converted colours by value, on each thread, for the shift they were
// converted with: a screen holds a few thousand colours, each converted
// once and then found here, across the chunks of rows a thread takes and
// across conversions (one entry per hash slot, the newest wins).
struct TShiftMemo {
  static constexpr int Bits = 12;
  static constexpr std::uint32_t Valid = 1u << 24;
  std::uint32_t Shift = 0;  // the bits of the shift the entries hold
  std::uint32_t Keys[1u << Bits] = {};
  TPixel24 Values[1u << Bits];
  static std::uint32_t SlotOf(std::uint32_t Key) { return (Key * 2654435761u) >> (32 - Bits); }
};

TShiftMemo& ShiftMemo(float Shift) {
  thread_local TShiftMemo Memo;
  std::uint32_t Bits;
  std::memcpy(&Bits, &Shift, sizeof Bits);
  if (Bits != Memo.Shift) {
    std::fill(std::begin(Memo.Keys), std::end(Memo.Keys), 0u);
    Memo.Shift = Bits;
  }
  return Memo;
}

}  // namespace

void THueShiftFilter::ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const {
  const int Width = Src.Width();
  if (Width <= 0) return;
  const float Shift = HueShift_;
  // Colours the table does not hold are gathered and converted together,
  // several at a time (ShiftHueRun); a pixel that repeats its left
  // neighbour is copied from it at the end of the row.
  TShiftMemo& Memo = ShiftMemo(Shift);
  std::vector<int> Missing;
  std::vector<TPixel24> MissingIn, MissingOut;
  Missing.reserve(static_cast<std::size_t>(Width));
  MissingIn.reserve(static_cast<std::size_t>(Width));
  // On a photo nearly every colour is new and the table only costs time:
  // after a row where more than half the pixels were new colours, the rows
  // go straight through ShiftHueRun, and every 32nd row tries the table again.
  bool UseMemo = true;
  for (int y = FirstRow; y < EndRow; ++y) {
    const TPixel24* In = Src.ScanLine(y);
    TPixel24* Out = Dst.ScanLine(y);
    if (!UseMemo && (y - FirstRow) % 32 != 0) {
      ShiftHueRun(In, Out, Width, Shift);
      continue;
    }
    Missing.clear();
    MissingIn.clear();
    for (int x = 0; x < Width; ++x) {
      const TPixel24 P = In[x];
      if (x > 0 && P == In[x - 1]) continue;
      const std::uint32_t Key = PackPixel(P) | TShiftMemo::Valid;
      const std::uint32_t Slot = TShiftMemo::SlotOf(Key);
      if (Memo.Keys[Slot] == Key) {
        Out[x] = Memo.Values[Slot];
        continue;
      }
      Missing.push_back(x);
      MissingIn.push_back(P);
    }
    UseMemo = Missing.size() * 2 < static_cast<std::size_t>(Width);
    MissingOut.resize(MissingIn.size());
    ShiftHueRun(MissingIn.data(), MissingOut.data(), static_cast<int>(MissingIn.size()), Shift);
    for (std::size_t i = 0; i < Missing.size(); ++i) Out[Missing[i]] = MissingOut[i];
    for (std::size_t i = 0; i < Missing.size(); ++i) {
      const std::uint32_t Key = PackPixel(MissingIn[i]) | TShiftMemo::Valid;
      const std::uint32_t Slot = TShiftMemo::SlotOf(Key);
      Memo.Keys[Slot] = Key;
      Memo.Values[Slot] = MissingOut[i];
    }
    for (int x = 1; x < Width; ++x)
      if (In[x] == In[x - 1]) Out[x] = Out[x - 1];
  }
}

TPixel24 THueShiftFilter::ShiftHueQuick(TPixel24 Pixel, float HueShiftTurns) {
  THSLColor C = RGBToHSLQuick(Pixel);
  C.H = C.H + HueShiftTurns;
  return HSLToRGBQuick(C);
}

void THueShiftFilter::LoadFromIniFile(const TMemIniFile& Ini, std::string_view Section) {
  TCustomFilter::LoadFromIniFile(Ini, Section);
  HueShift_ = ReadIniSingle(Ini, Section, "HueShift", 0.0f);
}

void THueShiftFilter::SaveToIniFile(TMemIniFile& Ini, std::string_view Section) const {
  TCustomFilter::SaveToIniFile(Ini, Section);
  Ini.WriteFloat(Section, "HueShift", HueShift_);
}

}  // namespace hv
