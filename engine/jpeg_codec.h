// JPEG decoding and encoding for textures and screenshots (libturbojpeg).
#pragma once

#include "engine/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Murvane_nsp {

// False for data that is not a complete, valid JPEG image.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, mvImage& image, std::string& error);

// rgb: width * height * 3 bytes, rows from the top. False when the file
// cannot be written.
bool writeJpegFile(const char* path, const std::uint8_t* rgb, int width, int height, int quality, std::string& error);

} // namespace Murvane_nsp
