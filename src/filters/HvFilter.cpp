#include "filters/HvFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"
#include "filters/LimitColorRangeFilter.h"

namespace hv {

void TCustomFilter::Convert(TConstBitmap24View Src, TBitmap24View Dst) {
  if (!Src.SameSize(Dst)) throw std::invalid_argument("Convert: the destination bitmap differs in size from the source");
  if (Src.Empty()) return;
  PrepareConvert(Src);
  ConvertRows(Src, Dst, 0, Src.Height());
}

void TCustomFilter::PrepareConvert(TConstBitmap24View /*Src*/) {}

void TCustomFilter::LoadFromIniFile(const TMemIniFile& Ini, std::string_view Section) {
  Title_ = Ini.ReadString(Section, "Title", "");
  Explanation_ = Ini.ReadString(Section, "Explanation", "");
}

void TCustomFilter::SaveToIniFile(TMemIniFile& Ini, std::string_view Section) const {
  Ini.WriteString(Section, "Title", Title_);
  Ini.WriteString(Section, "Explanation", Explanation_);
}

const TFilterClass* TFilterClassList::FindClass(std::string_view ClassName) const {
  const auto It = std::find_if(Classes_.begin(), Classes_.end(),
                               [&](const TFilterClass& C) { return C.ClassName == ClassName; });
  return It == Classes_.end() ? nullptr : &*It;
}

TFilterClassList& FilterClassList() {
  static TFilterClassList List = [] {
    TFilterClassList L;
    L.Add(FilterClassOf<TLimitColorRangeFilter>());
    L.Add(FilterClassOf<TContrastFilter>());
    L.Add(FilterClassOf<THueShiftFilter>());
    return L;
  }();
  return List;
}

TCustomFilter& TFilterList::Add(std::unique_ptr<TCustomFilter> Filter, std::string Section) {
  if (!Filter) throw std::invalid_argument("TFilterList::Add: no filter");
  Entries_.push_back({std::move(Filter), std::move(Section)});
  return *Entries_.back().Filter;
}

int TFilterList::IndexOfSection(std::string_view Section) const {
  for (std::size_t i = 0; i < Entries_.size(); ++i)
    if (!Entries_[i].Section.empty() && SameTextAscii(Entries_[i].Section, Section)) return static_cast<int>(i);
  return -1;
}

void TFilterList::LoadFromIniFile(const TMemIniFile& Ini) {
  std::vector<std::string> Sections = Ini.ReadSections();
  Clear();
  std::stable_sort(Sections.begin(), Sections.end(),
                   [](const std::string& A, const std::string& B) { return CompareTextAscii(A, B) < 0; });
  for (const std::string& Section : Sections) {
    if (!Section.starts_with(FilterSectionPrefix)) continue;
    const TFilterClass* Class = FilterClassList().FindClass(Ini.ReadString(Section, "ClassName", ""));
    if (Class == nullptr) continue;
    TCustomFilter& Filter = Add(Class->Create(), Section);
    Filter.LoadFromIniFile(Ini, Section);
  }
}

float ReadIniSingle(const TMemIniFile& Ini, std::string_view Section, std::string_view Key, float Default) {
  const double Value = Ini.ReadFloat(Section, Key, Default);
  if (std::fabs(Value) > std::numeric_limits<float>::max()) return Default;
  return static_cast<float>(Value);
}

}  // namespace hv
