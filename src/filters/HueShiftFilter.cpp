#include "filters/HueShiftFilter.h"

#include "colour/BaseGraphics.h"

namespace hv {

TPixel24 THueShiftFilter::ShiftHue(TPixel24 Pixel, float HueShiftTurns) {
  THSLColor C = RGBToHSL(Pixel);
  // A single-precision sum, deliberately not wrapped: HSLToRGB wraps the hue.
  C.H = C.H + HueShiftTurns;
  return HSLToRGB(C);
}

void THueShiftFilter::ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const {
  for (int y = FirstRow; y < EndRow; ++y) {
    const TPixel24* In = Src.ScanLine(y);
    TPixel24* Out = Dst.ScanLine(y);
    for (int x = 0; x < Src.Width(); ++x) Out[x] = ShiftHue(In[x], HueShift_);
  }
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
