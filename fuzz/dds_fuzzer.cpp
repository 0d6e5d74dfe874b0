// The DDS reader: any bytes as a texture file.
#include "engine/dds_reader.h"
#include "fuzz/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Murvane_nsp::mvImage image;
    std::string error;
    const bool decoded = Murvane_nsp::decodeDds(data, size, image, error);
    fuzzing::checkDecoded(decoded, image, error);
    return 0;
}
