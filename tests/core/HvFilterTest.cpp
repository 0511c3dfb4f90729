#include "filters/HvFilter.h"

#include <gtest/gtest.h>

#include "filters/ContrastFilter.h"
#include "filters/HueShiftFilter.h"

namespace hv {
namespace {

std::vector<std::string> TitlesOf(const TFilterList& List) {
  std::vector<std::string> Titles;
  for (int i = 0; i < List.Count(); ++i) Titles.push_back(List.Items(i).Title());
  return Titles;
}

TEST(FilterClassList, FindsRegisteredClassesByExactName) {
  const TFilterClassList& Classes = FilterClassList();
  ASSERT_NE(Classes.FindClass("TContrastFilter"), nullptr);
  ASSERT_NE(Classes.FindClass("THueShiftFilter"), nullptr);
  EXPECT_EQ(Classes.FindClass("TContrastfilter"), nullptr);
  EXPECT_EQ(Classes.FindClass("TContrastFilter "), nullptr);
  EXPECT_EQ(Classes.FindClass(""), nullptr);
  EXPECT_EQ(Classes.FindClass("THueShiftFilter")->Create()->ClassName(), "THueShiftFilter");
}

TEST(FilterList, SectionsSortedWithoutCaseAndPrefixMatchedWithCase) {
  const TMemIniFile Ini(
      "[HvFilter2]\nClassName=TContrastFilter\nTitle=two\n"
      "[Other]\nClassName=TContrastFilter\nTitle=other\n"
      "[hvfilter3]\nClassName=TContrastFilter\nTitle=lower\n"
      "[HvFilter10]\nClassName=THueShiftFilter\nTitle=ten\n"
      "[HvFilterA]\nClassName=TContrastfilter\nTitle=wrong case\n"
      "[HvFilterB]\nTitle=no class\n"
      "[HvFilter]\nClassName=TContrastFilter\nTitle=bare\n");
  TFilterList List;
  List.LoadFromIniFile(Ini);
  EXPECT_EQ(TitlesOf(List), (std::vector<std::string>{"bare", "ten", "two"}));
  EXPECT_EQ(List.Section(1), "HvFilter10");
  EXPECT_EQ(List.IndexOfSection("hvfilter2"), 2);
  EXPECT_EQ(List.IndexOfSection("Other"), -1);
}

TEST(FilterList, LoadingReplacesTheContents) {
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile("[HvFilter1]\nClassName=TContrastFilter\nTitle=first\n"));
  List.LoadFromIniFile(TMemIniFile("[HvFilter1]\nClassName=THueShiftFilter\nTitle=second\n"));
  EXPECT_EQ(TitlesOf(List), std::vector<std::string>{"second"});
  List.LoadFromIniFile(TMemIniFile(""));
  EXPECT_EQ(List.Count(), 0);
}

TEST(FilterList, KeysFallBackToTheirDefaultsOneByOne) {
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile(
      "[HvFilter1]\nClassName=TContrastFilter\nContrastCorrectType=junk\n"
      "[HvFilter2]\nClassName=TContrastFilter\nContrastCorrectType=257\n"
      "[HvFilter3]\nClassName=THueShiftFilter\nHueShift=1e300\nTitle=t\n"
      "[HvFilter4]\nClassName=THueShiftFilter\nHueShift=-0.25\n"));
  ASSERT_EQ(List.Count(), 4);
  EXPECT_EQ(dynamic_cast<TContrastFilter&>(List.Items(0)).ContrastCorrectType(), 0);
  EXPECT_EQ(dynamic_cast<TContrastFilter&>(List.Items(1)).ContrastCorrectType(), 1) << "low 8 bits";
  EXPECT_EQ(dynamic_cast<THueShiftFilter&>(List.Items(2)).HueShift(), 0.0f) << "beyond the single range";
  EXPECT_EQ(List.Items(2).Title(), "t");
  EXPECT_EQ(dynamic_cast<THueShiftFilter&>(List.Items(3)).HueShift(), -0.25f);
}

TEST(FilterList, SaveWritesTitleExplanationAndClassKeysButNoClassName) {
  THueShiftFilter Hue;
  Hue.SetTitle("色相");
  Hue.SetExplanation("説明");
  Hue.SetHueShift(0.3f);
  TContrastFilter Contrast;
  Contrast.SetContrastCorrectType(1);
  TMemIniFile Ini;
  Hue.SaveToIniFile(Ini, "HvFilter1");
  Contrast.SaveToIniFile(Ini, "HvFilter2");
  EXPECT_EQ(Ini.ReadSectionKeys("HvFilter1"), (std::vector<std::string>{"Title", "Explanation", "HueShift"}));
  EXPECT_EQ(Ini.ReadString("HvFilter1", "HueShift", ""), "0.300000011920929");
  EXPECT_EQ(Ini.ReadString("HvFilter2", "ContrastCorrectType", ""), "1");

  Ini.WriteString("HvFilter1", "ClassName", "THueShiftFilter");
  TFilterList List;
  List.LoadFromIniFile(Ini);
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(dynamic_cast<THueShiftFilter&>(List.Items(0)).HueShift(), 0.3f);
  EXPECT_EQ(List.Items(0).Explanation(), "説明");
}

TEST(FilterList, ManySectionsLoadQuickly) {
  std::string Text;
  for (int i = 0; i < 200000; ++i) Text += "[HvFilter" + std::to_string(i) + "]\nClassName=TContrastFilter\n";
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile(Text));
  EXPECT_EQ(List.Count(), 200000);
  EXPECT_EQ(List.Section(1), "HvFilter1");
  EXPECT_EQ(List.Section(2), "HvFilter10");
}

}  // namespace
}  // namespace hv
