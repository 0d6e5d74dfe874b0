// What every picture reader promises about a picture it accepts.
#pragma once

#include "engine/image.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// A refusal must give a reason; an accepted picture must be non-empty with exactly four bytes per
// pixel, the dimensions widened to size_t before multiplying so the product cannot overflow int.
inline void checkDecoded(bool decoded, const Murvane_nsp::mvImage& image, const std::string& error)
{
    if (!decoded) {
        if (error.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return;
    }
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        std::fprintf(stderr, "accepted a %dx%d picture with %zu bytes\n", image.width, image.height, image.rgba.size());
        std::abort();
    }
}

} // namespace fuzzing
