#include "filters/ColorRangeDataSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colour/QuickHsl.h"
#include "filters/ColorRange.h"

namespace hv {

namespace {

// Radians to degrees as the model hands angles to the data set.
constexpr long double DegreesPerRadian = 57.29577951308232L;

// The hue of RGBToHSL(Quick) wrapped into one turn and turned into degrees,
// as the pixel rule compares it with the ranges.
float HueDegreesOf(float H) {
  if (H > 1)
    H = static_cast<float>(H - static_cast<double>(static_cast<std::int64_t>(H)));
  else if (H < 0)
    H = static_cast<float>(H - static_cast<double>(static_cast<std::int64_t>(H)) + 1);
  return static_cast<float>(H * 360.0);  // exact product, one rounding
}

}  // namespace

std::int32_t TColorRangeDataPieItem::NormaliseTenths(float Degrees) {
  std::int64_t T = RoundHalfEven(Degrees * 10.0L);
  if (T > 3600)
    T %= 3600;
  else if (T < 0)
    T = T % 3600 + 3600;  // % keeps the dividend's sign
  return static_cast<std::int32_t>(T);
}

float TColorRangeDataPieItem::TenthsToDegrees(std::int32_t Tenths) { return static_cast<float>(Tenths * 0.1L); }

void TColorRangeDataPieItem::SetSaturationLowerLimit(float Value) {
  SaturationLowerLimit_ = Value > 1 ? 1.0f : Value < 0 ? 0.0f : Value;
}

bool TColorRangeDataPieItem::ContainsHue(float HueDegrees) const {
  const float S = GetStartAngle();
  const float E = GetEndAngle();
  if (E > S) return S <= HueDegrees && HueDegrees <= E;
  return (0 <= HueDegrees && HueDegrees <= E) || (S <= HueDegrees && HueDegrees <= 360);
}

TPixel24 TColorRangeDataPieItem::Convert(TPixel24 Pixel) const {
  switch (ConvertType_) {
    case ctFill: return ColorToRGBTriple(ConvertColor_);
    case ctInvertHue: {
      THSLColor C = RGBToHSL(Pixel);
      C.H = static_cast<float>(Frac(C.H + 0.5L));
      return HSLToRGB(C);
    }
    case ctGreyscale: {
      const auto G = static_cast<std::uint8_t>(LumaOf(Pixel));
      return TPixel24{G, G, G};
    }
    default: return Pixel;
  }
}

TColorRangeDataPieItem& TColorRangeDataSet::Add() {
  Items_.push_back(std::make_unique<TColorRangeDataPieItem>(this));
  return *Items_.back();
}

TPixel24 TColorRangeDataSet::ConvertPixel(TPixel24 Pixel) const {
  const TPixel24 OutOfRange = InnerCircleBrushStyle_ == orsFill ? ColorToRGBTriple(InnerCircleBrushColor_) : Pixel;
  if (Items_.empty()) return OutOfRange;

  const THSLColor C = RGBToHSL(Pixel);
  float H = C.H;
  if (H > 1)
    H = static_cast<float>(Frac(H));
  else if (H < 0)
    H = static_cast<float>(Frac(H) + 1);
  const float HueDegrees = static_cast<float>(H * 360.0L);

  for (const auto& Item : Items_)
    if (Item->ContainsHue(HueDegrees) && C.S > Item->SaturationLowerLimit()) return Item->Convert(Pixel);
  return OutOfRange;
}

namespace {

// An item as the row loop reads it: its angles already in degrees.
struct TQuickItem {
  float Start;
  float End;
  float Limit;
  std::uint8_t Type;
  TPixel24 Fill;
};

// The pixel rule after RGBToHSLQuick: the first item whose range holds the
// hue and whose limit the saturation exceeds converts the pixel.
TPixel24 ConvertByWalk(TPixel24 P, const TQuickItem* Items, int ItemCount, TPixel24 OutOfRange) {
  const THSLColor C = RGBToHSLQuick(P);
  // Greys have S = 0, which no limit (0..1) is below.
  if (C.S == 0) return OutOfRange;
  const float Hue = HueDegreesOf(C.H);
  for (int i = 0; i < ItemCount; ++i) {
    const TQuickItem& I = Items[i];
    const bool Inside = I.End > I.Start ? I.Start <= Hue && Hue <= I.End
                                        : (0 <= Hue && Hue <= I.End) || (I.Start <= Hue && Hue <= 360);
    if (!Inside || !(C.S > I.Limit)) continue;
    switch (I.Type) {
      case ctFill: return I.Fill;
      case ctInvertHue: return InvertHueQuick(P);
      case ctGreyscale: {
        const auto G = static_cast<std::uint8_t>(LumaOf(P));
        return TPixel24{G, G, G};
      }
      default: return P;
    }
  }
  return OutOfRange;
}

}  // namespace

// The hue of RGBToHSL is a function of three small integers: which channel
// is the largest (red, green, blue, ties in that order), the difference
// d = max - min and the difference n of the other two channels (-d..d). So
// every hue a pixel can have is one of 3 * 256 * 256 "hue keys", and which
// items hold it is known before the first pixel: each filter keeps one byte
// per key, the class of items whose range holds that hue. The saturation is
// compared only for pixels whose class has items.
namespace {
namespace rangetable {

// Key of (channel c, d, n): RowStart[c][d] + n. Rows of d = 0 (greys) too.
struct TRowStarts {
  std::int32_t Start[3][256];
  constexpr TRowStarts() : Start{} {
    for (int D = 0; D < 256; ++D)
      for (int C = 0; C < 3; ++C) Start[C][D] = 3 * D * D + C * (2 * D + 1) + D;
  }
};
inline constexpr TRowStarts Rows{};
inline constexpr int Keys = 3 * 256 * 256;

// The hue in degrees, as the pixel rule compares it, of every key; -1 for
// greys and for keys no pixel has (the largest channel must be strictly
// larger than the channels tested before it).
const std::vector<float>& HueDegreesByKey() {
  static const std::vector<float> Table = [] {
    std::vector<float> T(Keys, -1.0f);
    for (int D = 1; D < 256; ++D)
      for (int N = -D; N <= D; ++N) {
        // A pixel of each key: red largest, then green, then blue.
        const int Lo = N >= 0 ? 0 : -N, Mid = N >= 0 ? N : 0;
        const TPixel24 Red = TPixel24{static_cast<std::uint8_t>(Lo), static_cast<std::uint8_t>(Mid), static_cast<std::uint8_t>(D)};
        T[static_cast<std::size_t>(Rows.Start[0][D] + N)] = HueDegreesOf(RGBToHSLQuick(Red).H);
        // Green: n = B - R, green strictly above red.
        if (N > -D) {
          const TPixel24 Green{static_cast<std::uint8_t>(N >= 0 ? N : 0), static_cast<std::uint8_t>(D),
                               static_cast<std::uint8_t>(N >= 0 ? 0 : -N)};
          T[static_cast<std::size_t>(Rows.Start[1][D] + N)] = HueDegreesOf(RGBToHSLQuick(Green).H);
        }
        // Blue: n = R - G, blue strictly above both.
        if (N > -D && N < D) {
          const TPixel24 Blue{static_cast<std::uint8_t>(D), static_cast<std::uint8_t>(N >= 0 ? 0 : -N),
                              static_cast<std::uint8_t>(N >= 0 ? N : 0)};
          T[static_cast<std::size_t>(Rows.Start[2][D] + N)] = HueDegreesOf(RGBToHSLQuick(Blue).H);
        }
      }
    return T;
  }();
  return Table;
}

}  // namespace rangetable
}  // namespace

// One candidate of a class: an item whose range holds the hue. Later items
// with a limit no lower than an earlier candidate's can never win, so the
// limits of a class's candidates fall strictly.
struct TColorRangeDataSet::TCandidate {
  float Limit;
  std::uint8_t Type;
  TPixel24 Fill;
};

struct TColorRangeDataSet::TTable {
  std::vector<TItemState> Items;         // what the table was built from
  std::vector<std::uint8_t> ClassOfKey;  // 0: no item holds the hue
  std::vector<std::int32_t> First;       // per class, into Candidates
  std::vector<TCandidate> Candidates;
};

std::shared_ptr<const TColorRangeDataSet::TTable> TColorRangeDataSet::TableFor(std::vector<TItemState> Items) const {
  const std::lock_guard<std::mutex> Guard(TableLock_);
  if (Table_ && Table_->Items == Items) return Table_;

  auto T = std::make_shared<TTable>();
  const std::vector<float>& Hues = rangetable::HueDegreesByKey();
  std::vector<std::uint64_t> Masks{0};  // class 0 holds no item
  T->ClassOfKey.resize(rangetable::Keys);
  std::uint64_t LastMask = 0;
  std::uint8_t LastClass = 0;
  const int Count = static_cast<int>(Items.size());
  std::vector<float> Start(Items.size()), End(Items.size());
  for (int i = 0; i < Count; ++i) {
    Start[static_cast<std::size_t>(i)] = TColorRangeDataPieItem::TenthsToDegrees(Items[static_cast<std::size_t>(i)].StartTenths);
    End[static_cast<std::size_t>(i)] = TColorRangeDataPieItem::TenthsToDegrees(Items[static_cast<std::size_t>(i)].EndTenths);
  }
  for (int Key = 0; Key < rangetable::Keys; ++Key) {
    const float Hue = Hues[static_cast<std::size_t>(Key)];
    std::uint64_t Mask = 0;
    if (Hue >= 0)
      for (int i = 0; i < Count; ++i) {
        const float S = Start[static_cast<std::size_t>(i)], E = End[static_cast<std::size_t>(i)];
        const bool Inside = E > S ? S <= Hue && Hue <= E : (0 <= Hue && Hue <= E) || (S <= Hue && Hue <= 360);
        Mask |= static_cast<std::uint64_t>(Inside) << i;
      }
    if (Mask != LastMask) {
      const auto It = std::find(Masks.begin(), Masks.end(), Mask);
      LastClass = static_cast<std::uint8_t>(It - Masks.begin());
      if (It == Masks.end()) Masks.push_back(Mask);
      LastMask = Mask;
    }
    T->ClassOfKey[static_cast<std::size_t>(Key)] = Mask == 0 ? 0 : LastClass;
  }
  // Each item is an arc: the masks number at most 2 * items + 1, within a byte.
  for (const std::uint64_t Mask : Masks) {
    T->First.push_back(static_cast<std::int32_t>(T->Candidates.size()));
    float Lowest = 2;  // above every limit
    for (int i = 0; i < Count; ++i) {
      const TItemState& I = Items[static_cast<std::size_t>(i)];
      if (!(Mask >> i & 1) || !(I.Limit < Lowest)) continue;
      Lowest = I.Limit;
      T->Candidates.push_back(TCandidate{I.Limit, I.Type, ColorToRGBTriple(I.Colour)});
    }
  }
  T->First.push_back(static_cast<std::int32_t>(T->Candidates.size()));
  T->Items = std::move(Items);
  Table_ = T;
  return T;
}

namespace {

// Colours converted by the hue inversion, by value, on each thread: the
// inversion depends on the colour alone, so the table serves every filter
// and every conversion (one entry per hash slot, the newest wins).
struct TInvertMemo {
  static constexpr int Bits = 12;
  static constexpr std::uint32_t Valid = 1u << 24;
  std::uint32_t Keys[1u << Bits] = {};
  TPixel24 Values[1u << Bits];
  static std::uint32_t SlotOf(std::uint32_t Key) { return (Key * 2654435761u) >> (32 - Bits); }
};

TInvertMemo& InvertMemo() {
  thread_local TInvertMemo Memo;
  return Memo;
}

}  // namespace

void TColorRangeDataSet::ConvertRows(TConstBitmap24View Src, TBitmap24View Dst, int FirstRow, int EndRow) const {
  const int Count = Src.Width();
  if (Count <= 0) return;
  const bool Fill = InnerCircleBrushStyle_ == orsFill;
  const TPixel24 FillColour = ColorToRGBTriple(InnerCircleBrushColor_);
  if (Items_.empty()) {
    for (int y = FirstRow; y < EndRow; ++y) {
      const TPixel24* In = Src.ScanLine(y);
      TPixel24* Out = Dst.ScanLine(y);
      for (int x = 0; x < Count; ++x) Out[x] = Fill ? FillColour : In[x];
    }
    return;
  }

  if (Items_.size() > MaxTableItems) {
    // A hand-made file with very many items: the items walked per pixel.
    std::vector<TQuickItem> Items;
    for (const auto& I : Items_)
      Items.push_back(TQuickItem{I->GetStartAngle(), I->GetEndAngle(), I->SaturationLowerLimit(), I->ConvertType(),
                                 ColorToRGBTriple(I->ConvertColor())});
    const int ItemCount = static_cast<int>(Items.size());
    for (int y = FirstRow; y < EndRow; ++y) {
      const TPixel24* In = Src.ScanLine(y);
      TPixel24* Out = Dst.ScanLine(y);
      TPixel24 Last = In[0];
      TPixel24 LastOut = ConvertByWalk(Last, Items.data(), ItemCount, Fill ? FillColour : Last);
      for (int x = 0; x < Count; ++x) {
        const TPixel24 P = In[x];
        if (!(P == Last)) {
          Last = P;
          LastOut = ConvertByWalk(P, Items.data(), ItemCount, Fill ? FillColour : P);
        }
        Out[x] = LastOut;
      }
    }
    return;
  }

  std::vector<TItemState> State;
  State.reserve(Items_.size());
  for (const auto& I : Items_)
    State.push_back(TItemState{I->StartAngleTenths(), I->EndAngleTenths(), I->SaturationLowerLimit(), I->ConvertColor(),
                               I->ConvertType()});
  const std::shared_ptr<const TTable> Table = TableFor(std::move(State));
  const std::uint8_t* ClassOfKey = Table->ClassOfKey.data();
  const std::int32_t* First = Table->First.data();
  const TCandidate* Candidates = Table->Candidates.data();
  const auto& Starts = rangetable::Rows.Start;

  // Pixels to invert are gathered per row and converted together, several
  // at a time (InvertHueRun); a pixel that repeats its left neighbour takes
  // its result.
  TInvertMemo& Memo = InvertMemo();
  // A screen's few thousand colours are each decided once and then found in
  // a small table of results by colour (one entry per hash slot, the newest
  // wins). On a photo nearly every colour is new and the table only costs
  // time: after a row where more than half the pixels missed it, it rests,
  // and every 32nd row tries it again.
  constexpr int ResultBits = 12;
  std::vector<std::uint32_t> ResultKeys(1u << ResultBits, 0);
  std::vector<TPixel24> ResultValues(1u << ResultBits);
  auto ResultSlot = [](std::uint32_t Key) { return (Key * 2654435761u) >> (32 - ResultBits); };
  bool UseResults = true;
  std::vector<int> Pending, Repeats;
  std::vector<TPixel24> PendingIn, PendingOut;
  for (int y = FirstRow; y < EndRow; ++y) {
    const TPixel24* In = Src.ScanLine(y);
    TPixel24* Out = Dst.ScanLine(y);
    Pending.clear();
    PendingIn.clear();
    Repeats.clear();
    const bool Results = UseResults || (y - FirstRow) % 32 == 0;
    int Misses = 0;
    bool LastPending = false;
    for (int x = 0; x < Count; ++x) {
      const TPixel24 P = In[x];
      if (x > 0 && P == In[x - 1]) {
        if (LastPending)
          Repeats.push_back(x);
        else
          Out[x] = Out[x - 1];
        continue;
      }
      LastPending = false;
      const std::uint32_t ResultKey = PackPixel(P) | TInvertMemo::Valid;
      if (Results) {
        const std::uint32_t Slot = ResultSlot(ResultKey);
        if (ResultKeys[Slot] == ResultKey) {
          Out[x] = ResultValues[Slot];
          continue;
        }
        ++Misses;
      }
      const int R = P.R, G = P.G, B = P.B;
      const int Max = R > G ? (R > B ? R : B) : (G > B ? G : B);
      const int Min = R < G ? (R < B ? R : B) : (G < B ? G : B);
      const int D = Max - Min;
      // Red is tested first, then green, as RGBToHSL does.
      const int Channel = Max == R ? 0 : Max == G ? 1 : 2;
      const int N = Max == R ? G - B : Max == G ? B - R : R - G;
      const int Class = ClassOfKey[Starts[Channel][D] + N];
      TPixel24 Result = Fill ? FillColour : P;
      if (Class != 0) {
        const int Sum = Max + Min;
        // RGBToHSLQuick's saturation; L <= 0.5 exactly when Max + Min <= 255.
        const float S = static_cast<float>(D * quickhsl::Recip.R[Sum <= 255 ? Sum : 510 - Sum]);
        for (int c = First[Class]; c < First[Class + 1]; ++c) {
          const TCandidate& I = Candidates[c];
          if (!(S > I.Limit)) continue;
          switch (I.Type) {
            case ctFill: Result = I.Fill; break;
            case ctInvertHue: {
              const std::uint32_t Key = PackPixel(P) | TInvertMemo::Valid;
              const std::uint32_t Slot = TInvertMemo::SlotOf(Key);
              if (Memo.Keys[Slot] == Key) {
                Result = Memo.Values[Slot];
              } else {
                Pending.push_back(x);
                PendingIn.push_back(P);
                LastPending = true;
              }
              break;
            }
            case ctGreyscale: {
              const auto Grey = static_cast<std::uint8_t>(LumaOf(P));
              Result = TPixel24{Grey, Grey, Grey};
              break;
            }
            default: Result = P;
          }
          break;
        }
      }
      Out[x] = Result;
      if (Results && !LastPending) {
        const std::uint32_t Slot = ResultSlot(ResultKey);
        ResultKeys[Slot] = ResultKey;
        ResultValues[Slot] = Result;
      }
    }
    if (Results) UseResults = Misses * 2 < Count;
    if (Pending.empty()) continue;
    PendingOut.resize(PendingIn.size());
    InvertHueRun(PendingIn.data(), PendingOut.data(), static_cast<int>(PendingIn.size()));
    for (std::size_t i = 0; i < Pending.size(); ++i) {
      Out[Pending[i]] = PendingOut[i];
      const std::uint32_t Key = PackPixel(PendingIn[i]) | TInvertMemo::Valid;
      const std::uint32_t Slot = TInvertMemo::SlotOf(Key);
      Memo.Keys[Slot] = Key;
      Memo.Values[Slot] = PendingOut[i];
      if (Results) {
        const std::uint32_t Own = ResultSlot(Key);
        ResultKeys[Own] = Key;
        ResultValues[Own] = PendingOut[i];
      }
    }
    for (const int x : Repeats) Out[x] = Out[x - 1];
  }
}

void TColorRangeDataSet::AssignFromColorRange(const TColorRange& Range) {
  InnerCircleBrushColor_ = Range.InnerCircleBrushColor();
  InnerCircleBrushStyle_ = Range.InnerCircleBrushStyle();
  Clear();
  const TColorRangePieItems& Pies = Range.PieItems();
  for (int i = 0; i < Pies.Count(); ++i) {
    const TColorRangePieItem& Pie = Pies.Items(i);
    TColorRangeDataPieItem& Item = Add();
    Item.SetStartAngle(static_cast<float>(Pie.StartLine().GetAngle() * DegreesPerRadian));
    Item.SetEndAngle(static_cast<float>(Pie.EndLine().GetAngle() * DegreesPerRadian));
    Item.SetSaturationLowerLimit(Pie.SaturationLowerLimit());
    Item.SetConvertType(Pie.ConvertType());
    Item.SetConvertColor(Pie.ConvertColor());
  }
}

void TColorRangeDataSet::AssignToColorRange(TColorRange& Range) const {
  Range.SetInnerCircleBrushColor(InnerCircleBrushColor_);
  Range.SetInnerCircleBrushStyle(InnerCircleBrushStyle_);
  Range.PieItems().Clear();
  for (const auto& Item : Items_) {
    TColorRangePieItem& Pie = Range.PieItems().Add();
    Pie.SetStartAngle(Item->GetStartAngle());
    Pie.SetEndAngle(Item->GetEndAngle());
    Pie.SetSaturationLowerLimit(Item->SaturationLowerLimit());
    Pie.SetConvertType(Item->ConvertType());
    Pie.SetConvertColor(Item->ConvertColor());
  }
}

}  // namespace hv
