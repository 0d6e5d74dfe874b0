// mvTextureMgr: loading pictures into textures.
#include "engine/texture_mgr.h"

#include "engine/dds_reader.h"
#include "engine/jpeg_codec.h"
#include "engine/trace_mgr.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Murvane_nsp {

namespace {

// Upper limit on the bytes read into memory for one picture file.
constexpr long kMaxPictureFileBytes = 64L * 1024 * 1024;

bool readWholeFile(const char* path, std::vector<unsigned char>& bytes, std::string& error)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = "file not found";
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // The size comes from seeking to the end, and ftell gives -1 on failure. The file must be
    // rewound before fread, or the read would start at the end.
    long size = ok ? std::ftell(file) : -1;
    if (size < 0 || size > kMaxPictureFileBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        error = "not a readable picture file of at most 64 MiB";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // A short read counts as failure.
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok)
        error = "read failed";
    return ok;
}

} // namespace

bool decodePicture(const unsigned char* bytes, std::size_t size, mvImage& image, std::string& error)
{
    // The format is chosen from the leading bytes, never from the file name: a four-byte "DDS "
    // tag, or the two-byte JPEG start marker.
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0)
        return decodeDds(bytes, size, image, error);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return decodeJpeg(bytes, size, image, error);
    error = "neither a JPEG nor a DDS picture";
    return false;
}

mvTextureMgr* mvTextureMgr::getInstance()
{
    static mvTextureMgr instance;
    return &instance;
}

mvTexture* mvTextureMgr::createTexture2D(const char* fileName)
{
    std::vector<unsigned char> bytes;
    std::string error;
    mvImage image;
    // Short-circuit order: a null name skips reading entirely, and the warning then shows "(null)"
    // with an empty reason.
    if (!fileName || !readWholeFile(fileName, bytes, error) || !decodePicture(bytes.data(), bytes.size(), image, error)) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_WARNING, "Texture %s not loaded: %s.", fileName ? fileName : "(null)", error.c_str());
        return nullptr;
    }
    // The file name becomes the texture's name, which is what getTexture looks up.
    return list_.add(mvTexture::fromImage(fileName, std::move(image)));
}

mvTexture* mvTextureMgr::createTexture2D(const char* name, const unsigned char* bytes, std::size_t size)
{
    std::string error;
    mvImage image;
    if (!bytes || !decodePicture(bytes, size, image, error)) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_WARNING, "Texture %s not loaded: %s.", name ? name : "(null)", error.c_str());
        return nullptr;
    }
    // A null name gives an empty texture name.
    return list_.add(mvTexture::fromImage(name ? name : "", std::move(image)));
}

} // namespace Murvane_nsp
