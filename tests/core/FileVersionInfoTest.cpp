#include "app/FileVersionInfo.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hv {
namespace {

TVersionInfoSpec Spec() {
  TVersionInfoSpec S;
  S.FileVersion = {1, 5, 0, 3};
  S.Strings = {{"FileVersion", "1.5.0.3"}, {"ProductName", "Huevia Zari"}, {"CompanyName", "コルヴァナ"},
               {"Comments", "trailing  \t"}, {"SpecialBuild", std::string("zero\0\0", 6)}};
  return S;
}

std::string AsFile(const std::vector<std::uint8_t>& Block, std::size_t PadBefore) {
  // As in an executable: other bytes, a stray copy of the key, then the block.
  std::string Bytes(PadBefore, '\x7f');
  for (char16_t C : std::u16string_view(u"VS_VERSION_INFO")) {
    Bytes += static_cast<char>(C);
    Bytes += '\0';
  }
  while (Bytes.size() % 4) Bytes += '\0';
  Bytes.append(Block.begin(), Block.end());
  Bytes += "tail";
  return Bytes;
}

TEST(FileVersionInfo, ReadsStringsThroughTheTranslationTable) {
  const auto Block = BuildVersionInfoBlock(Spec());
  EXPECT_EQ(VersionInfoValue(Block, "FileVersion"), "1.5.0.3");
  EXPECT_EQ(VersionInfoValue(Block, "ProductName"), "Huevia Zari");
  EXPECT_EQ(VersionInfoValue(Block, "CompanyName"), "コルヴァナ");
  EXPECT_EQ(VersionInfoValue(Block, "Comments"), "trailing") << "trailing blanks and controls are cut";
  EXPECT_EQ(VersionInfoValue(Block, "SpecialBuild"), "zero") << "trailing zero characters are cut";
  EXPECT_EQ(VersionInfoValue(Block, "LegalTrademarks"), "");
}

TEST(FileVersionInfo, OtherTranslationsAreNotConsulted) {
  TVersionInfoSpec S = Spec();
  S.Language = 0x0409;
  S.CodePage = 0x04E4;
  EXPECT_EQ(VersionInfoValue(BuildVersionInfoBlock(S), "FileVersion"), "1.5.0.3");
  auto Block = BuildVersionInfoBlock(S);
  // Point the translation elsewhere: the string table is no longer found.
  const std::size_t At = Block.size() - 4;
  Block[At] = 0x11;
  Block[At + 1] = 0x04;
  EXPECT_EQ(VersionInfoValue(Block, "FileVersion"), "");
}

TEST(FileVersionInfo, NoTranslationTableIsAnError) {
  TVersionInfoSpec S = Spec();
  S.WithTranslation = false;
  try {
    VersionInfoValue(BuildVersionInfoBlock(S), "FileVersion");
    FAIL() << "no error";
  } catch (const EFileVersionError& E) {
    EXPECT_STREQ(E.what(), "情報の取得に失敗しました");
  }
}

TEST(FileVersionInfo, FindsTheBlockInsideAFileAtAnyAlignedOffset) {
  const auto Block = BuildVersionInfoBlock(Spec());
  for (std::size_t Pad : {0u, 4u, 1000u, 4096u}) {
    const auto Found = FindVersionInfoBlock(AsFile(Block, Pad));
    ASSERT_TRUE(Found) << Pad;
    EXPECT_EQ(*Found, Block);
  }
  EXPECT_FALSE(FindVersionInfoBlock("no version here"));
  EXPECT_FALSE(FindVersionInfoBlock(AsFile({}, 8)));
  std::string Cut = AsFile(Block, 16);
  Cut.resize(Cut.size() - 40);
  EXPECT_FALSE(FindVersionInfoBlock(Cut)) << "a block cut short is not read";
}

TEST(FileVersionInfo, FilesWithoutVersionInformationGiveEmptyText) {
  const auto Path = std::filesystem::temp_directory_path() / "hv-noversion.bin";
  std::ofstream(Path) << "plain";
  EXPECT_EQ(GetFileVersion(Path), "");
  EXPECT_EQ(GetFileVersion(Path.string() + ".missing"), "");
  std::filesystem::remove(Path);
}

TEST(FileVersionInfo, InternalTestVersions) {
  for (const char* V : {"1.5.0.3 beta", "1.6.0.0RC2", "2.0-Beta1", "1.0rc"}) EXPECT_TRUE(IsInternalTestVersion(V)) << V;
  for (const char* V : {"1.5.0.3", "", "1.5.0.0 release"}) EXPECT_FALSE(IsInternalTestVersion(V)) << V;
}

}  // namespace
}  // namespace hv
