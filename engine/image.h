// mvImage: a decoded picture, 8-bit RGBA, rows from the top.
#pragma once

#include <cstdint>
#include <vector>

namespace Murvane_nsp {

struct mvImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

} // namespace Murvane_nsp
