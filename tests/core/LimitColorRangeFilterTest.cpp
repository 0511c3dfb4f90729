#include "filters/LimitColorRangeFilter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "TestPictures.h"

namespace hv {
namespace {

using namespace hv::test;

TPixel24 Through(TCustomFilter& F, TPixel24 P) { return Converted(F, Filled(1, 1, P)).Pixel(0, 0); }

TEST(LimitColorRangeFilter, IsRegisteredFirst) {
  ASSERT_GE(FilterClassList().Count(), 3);
  EXPECT_EQ(FilterClassList().Items(0).ClassName, "TLimitColorRangeFilter");
  EXPECT_EQ(FilterClassList().Items(1).ClassName, "TContrastFilter");
  EXPECT_EQ(FilterClassList().Items(2).ClassName, "THueShiftFilter");
}

TEST(LimitColorRangeFilter, CustomFilterShowsStrongRedsWhiteAndTheRestBlack) {
  const auto F = MakeCustomFilter();
  EXPECT_EQ(F->Title(), "カスタムフィルター");
  EXPECT_EQ(F->DataSet().Count(), 1);
  EXPECT_EQ(Through(*F, Rgb(255, 0, 0)), Rgb(255, 255, 255));
  EXPECT_EQ(Through(*F, Rgb(0, 255, 0)), Rgb(0, 0, 0));
  EXPECT_EQ(Through(*F, Rgb(128, 128, 128)), Rgb(0, 0, 0));
  EXPECT_EQ(Through(*F, Rgb(255, 200, 200)), Rgb(255, 255, 255));
  EXPECT_EQ(Through(*F, Rgb(255, 0, 255)), Rgb(0, 0, 0)) << "magenta, 300 degrees, is outside";
  EXPECT_EQ(Through(*F, Rgb(255, 0, 170)), Rgb(255, 255, 255)) << "a magenta-red, 320 degrees";
}

TEST(LimitColorRangeFilter, StyleOneWithoutItemsCopies) {
  TLimitColorRangeFilter F;
  F.DataSet().SetInnerCircleBrushStyle(orsLetThrough);
  TBitmap24 Src(5, 3);
  for (int x = 0; x < 5; ++x) Src.Pixel(x, 1) = Rgb(x * 50, 255 - x * 50, 7);
  EXPECT_EQ(Digest(Converted(F, Src)), Digest(Src));
}

TEST(LimitColorRangeFilter, LoadsItemsWithPerKeyDefaults) {
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile(
      "[HvFilter1]\nClassName=TLimitColorRangeFilter\nTitle=t\nItemCount=2\n"
      "StartAngle0=32.04\nEndAngle0=-10\nSaturationLowerLimit0=7\nConvertType0=258\nConvertColor0=$FF\n"
      "[HvFilter2]\nClassName=TLimitColorRangeFilter\nItemCount=-5\nInnerCircleBrushStyle=x\n"));
  ASSERT_EQ(List.Count(), 2);
  const auto& First = dynamic_cast<TLimitColorRangeFilter&>(List.Items(0)).DataSet();
  EXPECT_EQ(First.Name(), "t");
  EXPECT_EQ(First.InnerCircleBrushColor(), 16777215u);
  ASSERT_EQ(First.Count(), 2);
  EXPECT_EQ(First.Items(0).StartAngleTenths(), 320);
  EXPECT_EQ(First.Items(0).EndAngleTenths(), 3500);
  EXPECT_EQ(First.Items(0).SaturationLowerLimit(), 1.0f);
  EXPECT_EQ(First.Items(0).ConvertType(), 2) << "low 8 bits";
  EXPECT_EQ(First.Items(0).ConvertColor(), 0xFFu);
  EXPECT_EQ(First.Items(1).StartAngleTenths(), 0);
  EXPECT_EQ(First.Items(1).EndAngleTenths(), 100);
  EXPECT_EQ(First.Items(1).SaturationLowerLimit(), 0.1f);
  EXPECT_EQ(First.Items(1).ConvertType(), 0);
  EXPECT_EQ(First.Items(1).ConvertColor(), 16777215u);

  const auto& Second = dynamic_cast<TLimitColorRangeFilter&>(List.Items(1)).DataSet();
  EXPECT_EQ(Second.Count(), 0);
  EXPECT_EQ(Second.InnerCircleBrushStyle(), 0);
}

TEST(LimitColorRangeFilter, HugeItemCountIsCapped) {
  const auto Start = std::chrono::steady_clock::now();
  TFilterList List;
  List.LoadFromIniFile(TMemIniFile("[HvFilter1]\nClassName=TLimitColorRangeFilter\nItemCount=2147483647\n"));
  const auto& Data = dynamic_cast<TLimitColorRangeFilter&>(List.Items(0)).DataSet();
  EXPECT_EQ(Data.Count(), TLimitColorRangeFilter::MaxItemCount);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5)) << "a guard against a hang, not a timing";
}

TEST(LimitColorRangeFilter, SavesKeysInOrderAndReadsBack) {
  auto F = MakeCustomFilter();
  F->DataSet().Items(0).SetStartAngle(32.04f);
  F->DataSet().Add().SetConvertType(ctInvertHue);
  TMemIniFile Ini;
  F->SaveToIniFile(Ini, "HvFilter1");
  EXPECT_EQ(Ini.ReadSectionKeys("HvFilter1"),
            (std::vector<std::string>{"Title", "Explanation", "InnerCircleBrushColor", "InnerCircleBrushStyle", "ItemCount",
                                      "StartAngle0", "EndAngle0", "SaturationLowerLimit0", "ConvertType0", "ConvertColor0",
                                      "StartAngle1", "EndAngle1", "SaturationLowerLimit1", "ConvertType1", "ConvertColor1"}));
  EXPECT_EQ(Ini.ReadString("HvFilter1", "StartAngle0", ""), "32");
  EXPECT_EQ(Ini.ReadString("HvFilter1", "EndAngle0", ""), "40");
  EXPECT_EQ(Ini.ReadString("HvFilter1", "SaturationLowerLimit0", ""), "0.200000002980232");

  Ini.WriteString("HvFilter1", "ClassName", "TLimitColorRangeFilter");
  TFilterList List;
  List.LoadFromIniFile(Ini);
  const auto& Back = dynamic_cast<TLimitColorRangeFilter&>(List.Items(0)).DataSet();
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_EQ(Back.Items(0).StartAngleTenths(), 320);
  EXPECT_EQ(Back.Items(0).SaturationLowerLimit(), 0.2f);
  EXPECT_EQ(Back.Items(1).ConvertType(), ctInvertHue);
  EXPECT_EQ(Back.InnerCircleBrushColor(), clBlack);
}

}  // namespace
}  // namespace hv
