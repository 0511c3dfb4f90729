#include "app/HvwSettings.h"

#include <charconv>
#include <cstdio>

namespace hv {

namespace {

TWindowPlacement ReadPlacement(const TMemIniFile& Ini, const char* Section) {
  TWindowPlacement P;
  P.SectionPresent = Ini.SectionExists(Section);
  if (!P.SectionPresent) return P;
  if (auto V = ParseIniInteger(Ini.ReadString(Section, "Left", ""))) P.Left = *V;
  if (auto V = ParseIniInteger(Ini.ReadString(Section, "Top", ""))) P.Top = *V;
  if (auto V = ParseIniInteger(Ini.ReadString(Section, "Visible", ""))) P.Visible = *V != 0;
  return P;
}

bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

}  // namespace

std::optional<TCalendarDate> ParseSettingsDate(std::string_view Text) {
  int Parts[3] = {};
  char Separator = 0;
  const char* P = Text.data();
  const char* End = Text.data() + Text.size();
  for (int i = 0; i < 3; ++i) {
    const auto [Next, Error] = std::from_chars(P, End, Parts[i]);
    if (Error != std::errc() || Next == P) return std::nullopt;
    P = Next;
    if (i < 2) {
      if (P == End || (*P != '/' && *P != '-' && *P != '.') || (Separator && *P != Separator)) return std::nullopt;
      Separator = *P++;
    }
  }
  if (P != End) return std::nullopt;
  const TCalendarDate D{Parts[0], Parts[1], Parts[2]};
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (D.Year < 1 || D.Year > 9999 || D.Month < 1 || D.Month > 12 || D.Day < 1) return std::nullopt;
  if (D.Day > Days[D.Month - 1] + (D.Month == 2 && IsLeap(D.Year))) return std::nullopt;
  return D;
}

std::string FormatSettingsDate(const TCalendarDate& Date) {
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%04d/%02d/%02d", Date.Year, Date.Month, Date.Day);
  return Buffer;
}

void THvwSettings::Load(const TMemIniFile& Ini) {
  const THvwSettings D;  // the defaults
  CapFrameAlphaBlend = Ini.ReadBool("Main", "CapFrameAlphaBlend", D.CapFrameAlphaBlend);
  CapFrameAlphaBlendValue = Ini.ReadInteger("Main", "CapFrameAlphaBlendValue", D.CapFrameAlphaBlendValue);
  ColorBlindType = Ini.ReadInteger("ColorBlindType", "ColorBlindType", D.ColorBlindType);
  RadarDblClick = Ini.ReadBool("Radar", "RadarDblClick", D.RadarDblClick);
  RadarSensitivityLevel = Ini.ReadInteger("Radar", "RadarSensitivityLevel", D.RadarSensitivityLevel);
  RadarNoticeLevel = Ini.ReadInteger("RadarNotice", "RadarSensitivityLevel", D.RadarNoticeLevel);
  RadarNoticeShowMethod = Ini.ReadInteger("RadarNotice", "RadarNoticeShowMethod", D.RadarNoticeShowMethod);
  SoundAlarm = Ini.ReadBool("RadarNotice", "SoundAlarm", D.SoundAlarm);
  SoundAlarmWaveFileName = Ini.ReadString("RadarNotice", "SoundAlarmWaveFileName", D.SoundAlarmWaveFileName);
  ProxyUseProxyServer = Ini.ReadInteger("Proxy", "ProxyUseProxyServer", D.ProxyUseProxyServer);
  ProxyHostName = Ini.ReadString("Proxy", "ProxyHostName", D.ProxyHostName);
  ProxyPort = Ini.ReadInteger("Proxy", "ProxyPort", D.ProxyPort);
  Version = Ini.ReadString("AppInfo", "Version", D.Version);
  VerChkDate = ParseSettingsDate(Ini.ReadString("AppInfo", "VerChkDate", ""));
  FormMain = ReadPlacement(Ini, "FormMain");
  FormNoticeMark = ReadPlacement(Ini, "FormNoticeMark");
}

void THvwSettings::SaveOptions(TMemIniFile& Ini) const {
  Ini.WriteBool("Main", "CapFrameAlphaBlend", CapFrameAlphaBlend);
  Ini.WriteInteger("Main", "CapFrameAlphaBlendValue", CapFrameAlphaBlendValue);
  Ini.WriteInteger("ColorBlindType", "ColorBlindType", ColorBlindType);
  Ini.WriteBool("Radar", "RadarDblClick", RadarDblClick);
  Ini.WriteInteger("Radar", "RadarSensitivityLevel", RadarSensitivityLevel);
  Ini.WriteInteger("RadarNotice", "RadarSensitivityLevel", RadarNoticeLevel);
  Ini.WriteInteger("RadarNotice", "RadarNoticeShowMethod", RadarNoticeShowMethod);
  Ini.WriteBool("RadarNotice", "SoundAlarm", SoundAlarm);
  Ini.WriteString("RadarNotice", "SoundAlarmWaveFileName", SoundAlarmWaveFileName);
  Ini.WriteInteger("Proxy", "ProxyUseProxyServer", ProxyUseProxyServer);
  Ini.WriteString("Proxy", "ProxyHostName", ProxyHostName);
  Ini.WriteInteger("Proxy", "ProxyPort", ProxyPort);
}

void THvwSettings::SaveWindowPlacement(TMemIniFile& Ini, const char* Section, int Left, int Top, bool Visible) {
  Ini.WriteInteger(Section, "Top", Top);
  Ini.WriteInteger(Section, "Left", Left);
  Ini.WriteBool(Section, "Visible", Visible);
}

}  // namespace hv
