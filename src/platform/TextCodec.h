#pragma once

#include <QString>
#include <string_view>

namespace hv {

// The core keeps the texts of filter and settings files as bytes. Files
// written by older versions of the program are Shift_JIS (code page 932);
// ours are UTF-8. Valid UTF-8 is shown as UTF-8, anything else is decoded
// as CP932, so both read correctly.
QString DisplayText(std::string_view Bytes);

}  // namespace hv
