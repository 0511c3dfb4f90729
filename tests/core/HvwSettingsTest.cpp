#include "app/HvwSettings.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(HvwSettings, MissingFileGivesEveryDefault) {
  THvwSettings S;
  S.Load(TMemIniFile(""));
  const THvwSettings D;
  EXPECT_EQ(S.CapFrameAlphaBlendValue, 170);
  EXPECT_TRUE(S.CapFrameAlphaBlend);
  EXPECT_EQ(S.ColorBlindType, 1);
  EXPECT_EQ(S.RadarSensitivityLevel, 2);
  EXPECT_EQ(S.RadarNoticeLevel, 3);
  EXPECT_EQ(S.ProxyUseProxyServer, 1);
  EXPECT_FALSE(S.VerChkDate);
  EXPECT_FALSE(S.FormMain.SectionPresent);
}

TEST(HvwSettings, BadValuesFallBackKeyByKey) {
  THvwSettings S;
  S.Load(TMemIniFile(
      "[Main]\nCapFrameAlphaBlend=yes\nCapFrameAlphaBlendValue=99999999999\n"
      "[Radar]\nRadarSensitivityLevel=4\nRadarDblClick=0\n"
      "[RadarNotice]\nRadarSensitivityLevel=1\nRadarNoticeShowMethod=7\nSoundAlarmWaveFileName=C:\\ding.wav\n"
      "[AppInfo]\nVerChkDate=2026/02/30\nVersion=1.5.0.0\n"
      "[FormMain]\nLeft=-40\nTop=x\n"));
  EXPECT_TRUE(S.CapFrameAlphaBlend);
  EXPECT_EQ(S.CapFrameAlphaBlendValue, 170);
  EXPECT_EQ(S.RadarSensitivityLevel, 4);
  EXPECT_FALSE(S.RadarDblClick);
  EXPECT_EQ(S.RadarNoticeLevel, 1) << "the same key name in another section";
  EXPECT_EQ(S.RadarNoticeShowMethod, 7) << "kept as stored; its users decide";
  EXPECT_EQ(S.SoundAlarmWaveFileName, "C:\\ding.wav");
  EXPECT_FALSE(S.VerChkDate) << "no 30 February";
  EXPECT_TRUE(S.FormMain.SectionPresent);
  EXPECT_EQ(S.FormMain.Left, -40);
  EXPECT_FALSE(S.FormMain.Top);
  EXPECT_FALSE(S.FormMain.Visible);
}

TEST(HvwSettings, OptionsRoundTrip) {
  THvwSettings S;
  S.CapFrameAlphaBlend = false;
  S.ColorBlindType = 0;
  S.ProxyHostName = "proxy.example";
  S.ProxyPort = 8080;
  S.SoundAlarm = false;
  TMemIniFile Ini;
  S.SaveOptions(Ini);
  THvwSettings::SaveWindowPlacement(Ini, "FormMain", 10, 20, true);
  EXPECT_EQ(Ini.ReadString("Main", "CapFrameAlphaBlend", ""), "0");
  THvwSettings Back;
  Back.Load(TMemIniFile(Ini.Text()));
  EXPECT_FALSE(Back.CapFrameAlphaBlend);
  EXPECT_EQ(Back.ColorBlindType, 0);
  EXPECT_EQ(Back.ProxyHostName, "proxy.example");
  EXPECT_EQ(Back.ProxyPort, 8080);
  EXPECT_EQ(Back.FormMain.Left, 10);
  EXPECT_EQ(Back.FormMain.Visible, true);
}

TEST(HvwSettings, Dates) {
  EXPECT_EQ(ParseSettingsDate("2026/12/12"), (TCalendarDate{2026, 12, 12}));
  EXPECT_EQ(ParseSettingsDate("2024-02-29"), (TCalendarDate{2024, 2, 29}));
  for (const char* Bad : {"", "2023/02/29", "2026/13/01", "2026/12", "2026/12/12x", "2026/12-12", "12.12"})
    EXPECT_FALSE(ParseSettingsDate(Bad)) << Bad;
  EXPECT_EQ(FormatSettingsDate({2026, 1, 5}), "2026/01/05");
}

}  // namespace
}  // namespace hv
