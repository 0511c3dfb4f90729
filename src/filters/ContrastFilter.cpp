#include "filters/ContrastFilter.h"

#include <cstdlib>

#include "colour/BaseGraphics.h"

namespace hv {

namespace {

// A pixel takes part in the level statistics unless it is a near-grey at
// either end of the scale (black text, white paper).
bool IsColouredOrMidTone(TPixel24 P) {
  return std::abs(P.R - P.G) >= 10 || std::abs(P.G - P.B) >= 10 || std::abs(P.B - P.R) >= 10 ||
         (P.R >= 40 && P.R <= 210);
}

constexpr float BoundRatio = 0.05f;

}  // namespace

TContrastFilter::TTable TContrastFilter::BuildLevelTable(int High, int Low) {
  TTable Table;
  const int Span = High - Low;
  for (int i = 0; i < 256; ++i)
    Table[static_cast<std::size_t>(i)] = Span <= 0 ? static_cast<std::uint8_t>(i) : ClampByte((i - Low) * 255 / Span);
  return Table;
}

void TContrastFilter::PrepareConvert(TConstBitmap24View Src) {
  if (ContrastCorrectType_ == 0)
    PrepareLevelStretch(Src);
  else if (ContrastCorrectType_ == 1)
    PrepareLumaEqualisation(Src);
}

void TContrastFilter::PrepareLevelStretch(TConstBitmap24View Src) {
  std::array<std::int32_t, 256> Red{}, Green{}, Blue{};
  std::int64_t N = 0;
  for (int y = 0; y < Src.Height(); ++y) {
    const TPixel24* Row = Src.ScanLine(y);
    for (int x = 0; x < Src.Width(); ++x) {
      const TPixel24 P = Row[x];
      if (!IsColouredOrMidTone(P)) continue;
      ++N;
      ++Red[P.R];
      ++Green[P.G];
      ++Blue[P.B];
    }
  }
  const THistogramBounds R = FindHistogramBounds(Red, N, BoundRatio, BoundRatio);
  const THistogramBounds G = FindHistogramBounds(Green, N, BoundRatio, BoundRatio);
  const THistogramBounds B = FindHistogramBounds(Blue, N, BoundRatio, BoundRatio);
  const int Low = (R.Low + G.Low + B.Low) / 3;
  const int High = (R.High + G.High + B.High) / 3;
  Tables_[0] = Tables_[1] = Tables_[2] = BuildLevelTable(High, Low);
}

void TContrastFilter::PrepareLumaEqualisation(TConstBitmap24View Src) {
  const TLumaHistogram Counts = MakeLumaHistogram(Src);
  // 64-bit, so that c * 255 cannot overflow on pictures above 8,421,504 pixels.
  const std::int64_t Total = std::int64_t{Src.Width()} * Src.Height();
  if (Total <= 0) return;
  std::int64_t Cumulative = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    Cumulative += Counts[i];
    Tables_[0][i] = ClampByte(Cumulative * 255 / Total);
  }
  Tables_[1] = Tables_[2] = Tables_[0];
}

void TContrastFilter::ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const {
  if (ContrastCorrectType_ > 1) return;
  const TTable& TR = Tables_[0];
  const TTable& TG = Tables_[1];
  const TTable& TB = Tables_[2];
  for (int y = FirstRow; y < EndRow; ++y) {
    const TPixel24* In = Src.ScanLine(y);
    TPixel24* Out = Dst.ScanLine(y);
    for (int x = 0; x < Src.Width(); ++x) Out[x] = TPixel24{TB[In[x].B], TG[In[x].G], TR[In[x].R]};
  }
}

void TContrastFilter::LoadFromIniFile(const TMemIniFile& Ini, std::string_view Section) {
  TCustomFilter::LoadFromIniFile(Ini, Section);
  ContrastCorrectType_ = static_cast<std::uint8_t>(Ini.ReadInteger(Section, "ContrastCorrectType", 0));
}

void TContrastFilter::SaveToIniFile(TMemIniFile& Ini, std::string_view Section) const {
  TCustomFilter::SaveToIniFile(Ini, Section);
  Ini.WriteInteger(Section, "ContrastCorrectType", ContrastCorrectType_);
}

}  // namespace hv
