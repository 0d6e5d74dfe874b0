// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
#include "engine/codepage_1252.h"

namespace Murvane_nsp {

char32_t codepage1252ToUnicode(std::uint8_t byte)
{
    // Indexed by byte - 0x80 for the 32 bytes 0x80..0x9F; a zero entry marks a byte with no
    // mapping.
    static constexpr char32_t kHighControls[32] = {
        0x20AC,
        0,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0,
        0x017D,
        0,
        0,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0,
        0x017E,
        0x0178,
    };
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    // Every other byte maps to the code point of the same value, so 0xB0 returns 0xB0.
    return byte;
}

} // namespace Murvane_nsp
