// Our DDS reader: the top mip level of a 2D DirectDraw Surface file, either
// block-compressed (DXT1, DXT3, DXT5) or uncompressed 24/32-bit with channel
// masks, decoded to RGBA.
#pragma once

#include "engine/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Murvane_nsp {

// False, with a reason, for anything that is not a complete DDS image of a
// supported format.
bool decodeDds(const std::uint8_t* data, std::size_t size, mvImage& image, std::string& error);

} // namespace Murvane_nsp
