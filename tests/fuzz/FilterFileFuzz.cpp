// libFuzzer target: any bytes as a filter file. Parsing, loading the filter
// list, converting a small picture with every filter and writing each filter
// back must neither crash nor hang, and what is written must read back.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "colour/BaseGraphics.h"
#include "filters/HvFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace hv;
  const TMemIniFile Ini(std::string_view(reinterpret_cast<const char*>(Data), Size));
  TFilterList List;
  List.LoadFromIniFile(Ini);

  TBitmap24 Src(16, 4);
  for (int y = 0; y < Src.Height(); ++y)
    for (int x = 0; x < Src.Width(); ++x) Src.Pixel(x, y) = UnpackPixel(static_cast<std::uint32_t>(x * 1048573 + y * 7919));
  TBitmap24 Dst(16, 4);
  TMemIniFile Out;
  for (int i = 0; i < List.Count() && i < 64; ++i) {
    List.Items(i).Convert(Src, Dst);
    List.Items(i).SaveToIniFile(Out, List.Section(i));
  }
  const TMemIniFile Again(Out.Text());
  if (Again.ReadSections().size() != Out.ReadSections().size()) __builtin_trap();
  return 0;
}
