// mvTextureMgr: makes and owns the textures, from picture files (JPEG or
// DDS, told apart by their contents) or from picture bytes in memory.
#pragma once

#include "engine/resource_list.h"
#include "engine/texture.h"

#include <cstddef>

namespace Murvane_nsp {

class mvTextureMgr {
public:
    static mvTextureMgr* getInstance();

    // Null (with a warning in the trace log) when the file is missing,
    // unreadable, truncated, corrupt or of another format.
    mvTexture* createTexture2D(const char* fileName);
    mvTexture* createTexture2D(const char* name, const unsigned char* bytes, std::size_t size);
    mvTexture* getTexture(const char* name) const { return list_.find(name); }
    bool destroyTexture(mvTexture* texture) { return list_.destroy(texture); }
    void destroyAllTextures() { list_.destroyAll(); }
    std::size_t getTextureCount() const { return list_.size(); }

private:
    mvTextureMgr() = default;
    mvResourceList<mvTexture> list_;
};

// Decodes a JPEG or DDS picture; false with a reason otherwise.
bool decodePicture(const unsigned char* bytes, std::size_t size, mvImage& image, std::string& error);

} // namespace Murvane_nsp
