#pragma once

// Text values of a file's version resource.
//
// The resource is the VS_VERSIONINFO block of the Windows executable format:
// a tree of nodes (length, value length, type, UTF-16 key, value, children),
// holding a fixed-size VS_FIXEDFILEINFO, a StringFileInfo table per
// translation and a VarFileInfo\Translation list. A Windows executable
// carries it in its resource section; our own program carries the same block
// in a data section. Either way it is found by its key "VS_VERSION_INFO" and
// read with the same code.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// The error raised for version information without a translation table.
class EFileVersionError : public std::runtime_error {
 public:
  EFileVersionError() : std::runtime_error("情報の取得に失敗しました") {}
};

// The string keys, in their usual order.
inline constexpr std::array<std::string_view, 12> VersionInfoKeys = {
    "Comments",         "CompanyName",     "FileDescription", "FileVersion",  "InternalName", "LegalCopyright",
    "LegalTrademarks",  "OriginalFilename", "PrivateBuild",   "ProductName",  "ProductVersion", "SpecialBuild"};

struct TVersionInfoSpec {
  std::array<std::uint16_t, 4> FileVersion{};  // also the product version
  std::uint16_t Language = 0x0411;              // Japanese
  std::uint16_t CodePage = 0x04B0;              // Unicode
  bool WithTranslation = true;
  std::map<std::string, std::string> Strings;   // key -> UTF-8 value
};

// A VS_VERSIONINFO block.
std::vector<std::uint8_t> BuildVersionInfoBlock(const TVersionInfoSpec& Spec);

// The version block within arbitrary file bytes, or nothing.
std::optional<std::vector<std::uint8_t>> FindVersionInfoBlock(std::string_view FileBytes);

// The value of Key for the block's first translation, as UTF-8, with
// trailing blanks and control characters cut; empty when the key is
// missing. Throws EFileVersionError when the block has no translation.
std::string VersionInfoValue(const std::vector<std::uint8_t>& Block, std::string_view Key);

// The same for a file: empty when the file has no version information (or
// cannot be read); EFileVersionError as above.
std::string GetFileVersionInfoValue(const std::filesystem::path& FileName, std::string_view Key);
inline std::string GetFileVersion(const std::filesystem::path& FileName) {
  return GetFileVersionInfoValue(FileName, "FileVersion");
}

// A version whose text contains "beta" or "rc" in any letter case is an
// internal test build.
bool IsInternalTestVersion(std::string_view VersionText);

}  // namespace hv
