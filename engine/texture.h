// mvTexture: a 2D OpenGL texture, made from a decoded picture (kept on the
// CPU so its pixel format and opacity can be changed later) or empty as the
// colour or depth buffer of a render target.
#pragma once

#include "engine/image.h"

#include <memory>
#include <string>

namespace Murvane_nsp {

class mvTexture {
public:
    enum PixelFormat { MV_PIXEL_RGB = 1, MV_PIXEL_RGBA = 2 };
    // How the texture combines with the incoming colour in fixed-function drawing.
    enum FunctionType { MV_TEXFUNC_MODULATE = 0, MV_TEXFUNC_REPLACE = 1, MV_TEXFUNC_DECAL = 2, MV_TEXFUNC_ADD = 3 };

    // Null when the picture is empty or no GL texture can be made.
    static std::unique_ptr<mvTexture> fromImage(const std::string& name, mvImage image);
    static std::unique_ptr<mvTexture> createColorBuffer(const std::string& name, int width, int height);
    static std::unique_ptr<mvTexture> createDepthBuffer(const std::string& name, int width, int height);
    ~mvTexture();
    mvTexture(const mvTexture&) = delete;
    mvTexture& operator=(const mvTexture&) = delete;

    const std::string& getName() const { return name_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    unsigned getGlId() const { return id_; }
    bool isDepth() const { return depth_; }
    int getFunctionType() const { return functionType_; }
    int getPixelFormat() const { return pixelFormat_; }
    // The picture as uploaded (empty for render-target buffers).
    const mvImage& getImage() const { return image_; }

    // RGB drops the alpha channel (opaque), RGBA keeps it. Pictures only.
    void changePixelFormat(int format);
    // Alpha from brightness: transparent at or below `low`, opaque at or
    // above `high`, a ramp between. Makes the texture RGBA.
    void updateOpacityMap(float low, float high);
    void setFunctionType(int type) { functionType_ = type; }

private:
    static std::unique_ptr<mvTexture> createBuffer(const std::string& name, int width, int height, bool depth);
    mvTexture() = default;
    void upload();

    std::string name_;
    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool depth_ = false;
    int functionType_ = MV_TEXFUNC_MODULATE;
    int pixelFormat_ = MV_PIXEL_RGBA;
    mvImage image_;
    mvImage alphaSource_; // the picture before any opacity map
};

} // namespace Murvane_nsp
