// JPEG through libturbojpeg. A truncated or damaged stream is an error, not
// a picture with grey rows: turbojpeg's warnings count as failures here.
#include "engine/jpeg_codec.h"

#include <cstdio>
#include <memory>
#include <turbojpeg.h>

namespace Murvane_nsp {

namespace {

// Lets unique_ptr release the turbojpeg handle on every return path.
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, HandleCloser>;

} // namespace

bool decodeJpeg(const std::uint8_t* data, std::size_t size, mvImage& image, std::string& error)
{
    // Rejects input that does not open with the JPEG start-of-image marker before any decoder is
    // created.
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        error = "not a JPEG stream";
        return false;
    }
    TjHandle handle(tjInitDecompress());
    if (!handle) {
        error = "JPEG decoder unavailable";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling, &colorspace) != 0) {
        error = tjGetErrorStr2(handle.get());
        return false;
    }
    // Bounding each side at 16384 caps the RGBA buffer at 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "JPEG size out of range";
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Pitch 0 means rows of width * 4 bytes. TJFLAG_STOPONWARNING turns corrupt-data warnings into
    // a nonzero return.
    int rc = tjDecompress2(
        handle.get(), data, static_cast<unsigned long>(size), pixels.data(), width, 0, height, TJPF_RGBA, TJFLAG_STOPONWARNING);
    if (rc != 0) {
        error = tjGetErrorStr2(handle.get());
        return false;
    }
    // image is written only after a full decode, so a failure leaves it as it was.
    image.width = width;
    image.height = height;
    image.rgba = std::move(pixels);
    return true;
}

bool writeJpegFile(const char* path, const std::uint8_t* rgb, int width, int height, int quality, std::string& error)
{
    TjHandle handle(tjInitCompress());
    if (!handle) {
        error = "JPEG encoder unavailable";
        return false;
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Pitch 0 means packed rows of width * 3 bytes, and chroma is subsampled 4:2:0. turbojpeg
    // allocates out, which tjFree releases below.
    if (tjCompress2(handle.get(), rgb, width, 0, height, TJPF_RGB, &out, &outSize, TJSAMP_420, quality, 0) != 0) {
        error = tjGetErrorStr2(handle.get());
        return false;
    }
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> buffer(out, tjFree);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        error = "cannot open the file for writing";
        return false;
    }
    // A failed write or close deletes the partial file, so no truncated JPEG is left behind.
    bool written = std::fwrite(out, 1, outSize, file) == outSize;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(path);
        error = "write failed";
    }
    return written;
}

} // namespace Murvane_nsp
