// Pictures the platform shows: dialog bitmaps and window icons.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// RGBA bytes per pixel, rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace platform
