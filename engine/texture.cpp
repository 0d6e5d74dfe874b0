// mvTexture: GL texture objects for pictures and render-target buffers.
#include "engine/texture.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

// Builds a picture texture and keeps two CPU copies: image_, which is what gets uploaded, and
// alphaSource_, the untouched colours that updateOpacityMap reads. Because of that second copy,
// each new opacity map starts from the original picture and not from the previous alpha.
std::unique_ptr<mvTexture> mvTexture::fromImage(const std::string& name, mvImage image)
{
    // The size check keeps upload's row copies inside the buffer. For example, a 2×3 picture must
    // hold exactly 24 bytes.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return nullptr;
    std::unique_ptr<mvTexture> texture(new mvTexture);
    texture->name_ = name;
    texture->width_ = image.width;
    texture->height_ = image.height;
    // This copy has to happen before the move on the next line; in the other order alphaSource_
    // would get a moved-from picture.
    texture->alphaSource_ = image;
    texture->image_ = std::move(image);
    glGenTextures(1, &texture->id_);
    // When GL hands out no name, the half-built texture is dropped, and its destructor skips
    // glDeleteTextures because id_ is 0.
    if (texture->id_ == 0)
        return nullptr;
    texture->upload();
    return texture;
}

namespace {

// Allocates storage with no pixel data, so the contents start undefined. It uses linear filtering
// without mipmaps and clamps at the edges, returns 0 on failure and leaves binding 0 in place.
unsigned makeBufferTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type)
{
    unsigned id = 0;
    glGenTextures(1, &id);
    if (id == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

} // namespace

std::unique_ptr<mvTexture> mvTexture::createBuffer(const std::string& name, int width, int height, bool depth)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<mvTexture> texture(new mvTexture);
    texture->name_ = name;
    texture->width_ = width;
    texture->height_ = height;
    texture->depth_ = depth;
    texture->id_ = depth ? makeBufferTexture(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT)
                         : makeBufferTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    // A zero id discards the texture and makes the factory return null.
    return texture->id_ ? std::move(texture) : nullptr;
}

std::unique_ptr<mvTexture> mvTexture::createColorBuffer(const std::string& name, int width, int height)
{
    return createBuffer(name, width, height, false);
}

std::unique_ptr<mvTexture> mvTexture::createDepthBuffer(const std::string& name, int width, int height)
{
    std::unique_ptr<mvTexture> texture = createBuffer(name, width, height, true);
    if (!texture)
        return nullptr;
    glBindTexture(GL_TEXTURE_2D, texture->id_);
    // Sampling returns the depth in the luminance channels. The LEQUAL function is only used when
    // the texture's compare mode is switched on.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

mvTexture::~mvTexture()
{
    // id_ 0 means no GL object was ever made.
    if (id_)
        glDeleteTextures(1, &id_);
}

void mvTexture::upload()
{
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // GL builds the mipmaps on each upload, which is what the mipmap minifying filter above needs.
    // Repeat wrapping lets coordinates past 1 tile the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // The source rows are tightly packed at width × 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures are stored from the top row; GL's first row is the bottom one,
    // which makes texture coordinate (0, 0) the lower-left corner of the picture.
    std::vector<std::uint8_t> flipped(image_.rgba.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Example with height 3: GL row 0 takes picture row 2, row 1 takes row 1, and row 2 takes row
    // 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&image_.rgba[static_cast<std::size_t>(height_ - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
    // The source data is always RGBA. With an RGB internal format the GPU drops alpha while the
    // CPU copy keeps it, so switching back to RGBA brings the alpha back.
    GLint internalFormat = pixelFormat_ == MV_PIXEL_RGB ? GL_RGB8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void mvTexture::changePixelFormat(int format)
{
    // Render-target buffers have an empty image_ and are left as they are; unknown formats are
    // ignored.
    if (image_.empty() || (format != MV_PIXEL_RGB && format != MV_PIXEL_RGBA))
        return;
    pixelFormat_ = format;
    upload();
}

void mvTexture::updateOpacityMap(float low, float high)
{
    if (image_.empty())
        return;
    // The floor on span prevents a division by zero when high ≤ low. In that case every pixel
    // brighter than low goes straight to opaque.
    const float span = std::max(high - low, 1e-6f);
    for (std::size_t i = 0; i < image_.rgba.size(); i += 4) {
        const std::uint8_t* src = &alphaSource_.rgba[i];
        // A weighted brightness in the range 0..1, with green counting most.
        float brightness = (0.299f * src[0] + 0.587f * src[1] + 0.114f * src[2]) / 255.0f;
        // Example with low 0.2 and high 0.6: a brightness of 0.4 gives 0.5, which becomes an alpha
        // of 128.
        float alpha = std::clamp((brightness - low) / span, 0.0f, 1.0f);
        // Adding 0.5 rounds to the nearest value; the colour channels stay untouched.
        image_.rgba[i + 3] = static_cast<std::uint8_t>(alpha * 255.0f + 0.5f);
    }
    // Forced to RGBA so the new alpha actually reaches the GPU.
    pixelFormat_ = MV_PIXEL_RGBA;
    upload();
}

} // namespace Murvane_nsp
