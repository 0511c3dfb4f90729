// The filter files delivered beside the program.

#include <gtest/gtest.h>

#include <set>

#include "filters/HvFilter.h"
#include "filters/LimitColorRangeFilter.h"

namespace hv {
namespace {

class ShippedFilters : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedFilters, LoadCompletelyWithTextsAndAllThreeClasses) {
  const TMemIniFile Ini = TMemIniFile::FromFile(std::string(HV_SHIPPED_FILTERS_DIR) + "/" + GetParam());
  int Sections = 0;
  for (const std::string& S : Ini.ReadSections()) Sections += S.starts_with(FilterSectionPrefix);

  TFilterList List;
  List.LoadFromIniFile(Ini);
  EXPECT_GE(List.Count(), 5);
  EXPECT_EQ(List.Count(), Sections) << "a section was skipped";
  std::set<std::string_view> Classes;
  for (int i = 0; i < List.Count(); ++i) {
    const TCustomFilter& F = List.Items(i);
    Classes.insert(F.ClassName());
    EXPECT_FALSE(F.Title().empty()) << List.Section(i);
    EXPECT_GT(F.Explanation().size(), 30u) << List.Section(i);
    if (const auto* Limit = dynamic_cast<const TLimitColorRangeFilter*>(&F)) {
      const std::string& S = List.Section(i);
      EXPECT_EQ(Limit->DataSet().Count(), Ini.ReadInteger(S, "ItemCount", -1)) << S;
      for (int n = 0; n < Limit->DataSet().Count(); ++n)
        for (const char* Key : {"StartAngle", "EndAngle", "SaturationLowerLimit", "ConvertType", "ConvertColor"})
          EXPECT_TRUE(Ini.ValueExists(S, Key + std::to_string(n))) << S << " " << Key << n << " falls back to a default";
    }
  }
  EXPECT_EQ(Classes.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedFilters, ::testing::Values("defcharfilter.ini", "defimgfilter.ini"));

}  // namespace
}  // namespace hv
