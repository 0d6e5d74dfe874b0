// Windows-1252: the 8-bit code page of the program's texts (0xB0 is the
// degree sign), mapped to Unicode code points for the font renderer.
#pragma once

#include <cstdint>

namespace Murvane_nsp {

// 0 for the five bytes the code page leaves undefined and for 0x00.
char32_t codepage1252ToUnicode(std::uint8_t byte);

} // namespace Murvane_nsp
