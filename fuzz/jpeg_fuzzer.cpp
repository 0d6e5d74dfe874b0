// The JPEG reader: any bytes as a texture file.
#include "engine/jpeg_codec.h"
#include "fuzz/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Murvane_nsp::mvImage image;
    std::string error;
    const bool decoded = Murvane_nsp::decodeJpeg(data, size, image, error);
    fuzzing::checkDecoded(decoded, image, error);
    return 0;
}
