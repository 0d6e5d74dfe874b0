// mvRenderTarget: an off-screen frame buffer whose colour or depth lands in
// a texture. While active, drawing goes into it instead of the window.
#pragma once

#include "engine/texture.h"

#include <memory>
#include <string>

namespace Murvane_nsp {

class mvRenderTarget {
public:
    mvRenderTarget() = default;
    ~mvRenderTarget();
    mvRenderTarget(const mvRenderTarget&) = delete;
    mvRenderTarget& operator=(const mvRenderTarget&) = delete;

    // channels 3 or 4 (RGB or RGBA, 8 bits each; `precision` 3 is the only
    // one offered), withDepth 1 adds a depth buffer, `mipmapped` must be 0.
    // MV_OK, or MV_FAILED when the driver cannot make such a frame buffer.
    int createColorTarget(const char* name, int width, int height, int channels, int precision, int withDepth, int mipmapped);
    // A depth-only target whose depth texture can be compared against (shadow maps).
    int createDepthTarget(const char* name, int width, int height);

    void activate();
    // Drawing goes to the window again.
    void deactivate();
    // Index 0: the target's colour texture, or its depth texture for a depth target.
    mvTexture* getTarget(int index) const { return index == 0 ? texture_.get() : nullptr; }
    const std::string& getName() const { return name_; }

private:
    bool finishFramebuffer();
    void release();

    std::string name_;
    unsigned framebuffer_ = 0;
    unsigned depthBuffer_ = 0;
    std::unique_ptr<mvTexture> texture_;
};

} // namespace Murvane_nsp
