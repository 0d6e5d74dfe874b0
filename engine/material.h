// mvMaterial: surface colours, the render states a surface draws with, its
// textures and the GPU shaders that draw it in the main and ambient passes.
#pragma once

#include "engine/math.h"

#include <map>
#include <string>
#include <vector>

namespace Murvane_nsp {

class mvGpuShader;
class mvTexture;

class mvMaterial {
public:
    explicit mvMaterial(const std::string& name);

    const std::string& getName() const { return name_; }

    void setAmbientColor(float r, float g, float b, float a) { ambient_ = {r, g, b, a}; }
    void setDiffuseColor(float r, float g, float b, float a) { diffuse_ = {r, g, b, a}; }
    void setSpecularColor(float r, float g, float b, float a) { specular_ = {r, g, b, a}; }
    void setEmissionColor(float r, float g, float b, float a) { emission_ = {r, g, b, a}; }
    void setShininess(float shininess) { shininess_ = shininess; }
    const mvVector4& getAmbientColor() const { return ambient_; }
    const mvVector4& getDiffuseColor() const { return diffuse_; }

    // Every state the material sets, on or off, holds while the material
    // draws and is put back afterwards; states it never set keep the pass's
    // own setting. Blending is the one exception: switched off it means the
    // surface has no blending of its own, so a pass that accumulates onto
    // the frame (the lit pass adds each light) keeps its blend.
    void setRenderingState(int state, bool on) { states_[state] = on; }
    bool getRenderingState(int state) const;
    void setPolygonMode(int face, int mode);
    // Used while the material's blending state is on.
    void setBlendFactors(int source, int destination);

    void addTexture(mvTexture* texture);
    void clearTextures() { textures_.clear(); }
    mvTexture* getTexture(std::size_t index) const { return index < textures_.size() ? textures_[index] : nullptr; }
    std::size_t getTextureCount() const { return textures_.size(); }

    // type MV_SHADER_MAIN (pass 1) or MV_SHADER_AMBIENT (pass 2).
    void setGpuShader(mvGpuShader* shader, int type);
    mvGpuShader* getGpuShader(int type) const;

    // Order key given by mvMaterialMgr::classifyMaterials; scenes draw
    // their meshes in this order so equal materials follow each other.
    void setSortKey(int key) { sortKey_ = key; }
    int getSortKey() const { return sortKey_; }

    // Sets up drawing for `pass` (MV_PASS_MAIN or MV_PASS_AMBIENT): shader,
    // colours, states and textures from `firstTextureUnit` on. A material
    // without textures binds a white texture, so its colours show as they are.
    void apply(int pass, int firstTextureUnit);
    // Puts back what apply changed.
    void unapply();

private:
    std::string name_;
    mvVector4 ambient_ {0.2f, 0.2f, 0.2f, 1.0f};
    mvVector4 diffuse_ {0.8f, 0.8f, 0.8f, 1.0f};
    mvVector4 specular_ {0.0f, 0.0f, 0.0f, 1.0f};
    mvVector4 emission_ {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess_ = 1.0f; // 0 would leave pow(0, 0) to the driver in specular terms
    std::map<int, bool> states_;
    int polygonModes_[2] = {2, 2}; // front, back
    int blendSource_ = 2;
    int blendDestination_ = 5;
    std::vector<mvTexture*> textures_;
    mvGpuShader* shaders_[2] = {nullptr, nullptr};
    int sortKey_ = 0;

    // What apply changed, for unapply.
    std::vector<std::pair<int, bool>> savedStates_;
    int appliedUnits_ = 0;
    int appliedFirstUnit_ = 0;
};

} // namespace Murvane_nsp
