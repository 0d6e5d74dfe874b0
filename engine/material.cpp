// mvMaterial: applying a surface description to the renderer.
#include "engine/material.h"

#include "engine/gl_states.h"
#include "engine/gpu_shader.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/types.h"

#include <GL/glew.h>

namespace Murvane_nsp {

namespace {

// Maps a texture's function type to a fixed-function texture environment mode; unknown types
// modulate.
GLint textureFunction(int type)
{
    switch (type) {
    case mvTexture::MV_TEXFUNC_REPLACE:
        return GL_REPLACE;
    case mvTexture::MV_TEXFUNC_DECAL:
        return GL_DECAL;
    case mvTexture::MV_TEXFUNC_ADD:
        return GL_ADD;
    default:
        return GL_MODULATE;
    }
}

} // namespace

mvMaterial::mvMaterial(const std::string& name)
    : name_(name)
{ }

// A state the material never set reads as off.
bool mvMaterial::getRenderingState(int state) const
{
    auto it = states_.find(state);
    return it != states_.end() && it->second;
}

// Face values other than front, back or both change nothing.
void mvMaterial::setPolygonMode(int face, int mode)
{
    if (face == MV_FACE_FRONT || face == MV_FACE_FRONT_AND_BACK)
        polygonModes_[0] = mode;
    if (face == MV_FACE_BACK || face == MV_FACE_FRONT_AND_BACK)
        polygonModes_[1] = mode;
}

void mvMaterial::setBlendFactors(int source, int destination)
{
    blendSource_ = source;
    blendDestination_ = destination;
}

void mvMaterial::addTexture(mvTexture* texture)
{
    if (texture)
        textures_.push_back(texture);
}

// Types other than main and ambient are ignored.
void mvMaterial::setGpuShader(mvGpuShader* shader, int type)
{
    if (type == MV_SHADER_MAIN || type == MV_SHADER_AMBIENT)
        shaders_[type] = shader;
}

mvGpuShader* mvMaterial::getGpuShader(int type) const
{
    return (type == MV_SHADER_MAIN || type == MV_SHADER_AMBIENT) ? shaders_[type] : nullptr;
}

void mvMaterial::apply(int pass, int firstTextureUnit)
{
    // Any pass other than MV_PASS_AMBIENT uses the main shader; without a shader, fixed-function
    // drawing is used.
    mvGpuShader* shader = getGpuShader(pass == MV_PASS_AMBIENT ? MV_SHADER_AMBIENT : MV_SHADER_MAIN);
    if (shader)
        shader->bind();
    else
        mvGpuShader::unbindAll();

    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &ambient_.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &diffuse_.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular_.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &emission_.x);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess_);

    // Only states that really change are recorded, with the value they had, so unapply restores
    // exactly these and leaves the others untouched.
    savedStates_.clear();
    for (const auto& [state, on] : states_) {
        if (state == MV_STATE_BLEND && !on)
            continue;
        const bool before = isGlStateOn(state);
        if (before == on)
            continue;
        savedStates_.emplace_back(state, before);
        setGlState(state, on);
    }
    // The blend factors are set only when the material's own blending is on, so a pass that keeps
    // its blend keeps its factors too.
    if (getRenderingState(MV_STATE_BLEND))
        glBlendFunc(toGlBlendFactor(blendSource_), toGlBlendFactor(blendDestination_));
    glPolygonMode(GL_FRONT, toGlPolygonMode(polygonModes_[0]));
    glPolygonMode(GL_BACK, toGlPolygonMode(polygonModes_[1]));

    appliedFirstUnit_ = firstTextureUnit;
    // Without textures, one unit gets the white texture, and modulating by white leaves the lit
    // colour unchanged. With three textures and firstTextureUnit 2, units 2, 3 and 4 are bound.
    appliedUnits_ = textures_.empty() ? 1 : static_cast<int>(textures_.size());
    for (int i = 0; i < appliedUnits_; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(firstTextureUnit + i));
        if (textures_.empty()) {
            mvRenderer* renderer = mvRenderer::getInstance();
            glBindTexture(GL_TEXTURE_2D, renderer ? renderer->getWhiteTextureId() : 0);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else {
            glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(i)]->getGlId());
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureFunction(textures_[static_cast<std::size_t>(i)]->getFunctionType()));
        }
    }
    // Unit 0 is left active for the code that draws next.
    glActiveTexture(GL_TEXTURE0);
}

void mvMaterial::unapply()
{
    for (int i = 0; i < appliedUnits_; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(appliedFirstUnit_ + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // States are restored in the reverse of the order in which apply changed them.
    for (auto it = savedStates_.rbegin(); it != savedStates_.rend(); ++it)
        setGlState(it->first, it->second);
    savedStates_.clear();
    appliedUnits_ = 0;
}

} // namespace Murvane_nsp
