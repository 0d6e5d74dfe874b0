// mvLight: a point light node with its colours and attenuation, the OpenGL
// light slot it is applied to, and the shadow frustum with the light's view
// and projection matrices of the latest shadow pass.
#pragma once

#include "engine/node.h"

namespace Murvane_nsp {

class mvLight : public mvNode {
public:
    mvLight(
        const std::string& name, const mvVector4& position, float constantAttenuation, float linearAttenuation, float quadraticAttenuation);

    void setAmbientColor(float r, float g, float b, float a) { ambient_ = {r, g, b, a}; }
    void setDiffuseColor(float r, float g, float b, float a) { diffuse_ = {r, g, b, a}; }
    void setSpecularColor(float r, float g, float b, float a) { specular_ = {r, g, b, a}; }
    const mvVector4& getAmbientColor() const { return ambient_; }
    const mvVector4& getDiffuseColor() const { return diffuse_; }
    const mvVector4& getSpecularColor() const { return specular_; }

    // OpenGL light slot 0..7 used by applyToRenderer.
    void setIndex(int index);
    int getIndex() const { return index_; }

    void setShadowFrustum(float fovDegrees, float nearPlane, float farPlane);
    float getShadowFov() const { return shadowFov_; }
    float getShadowNear() const { return shadowNear_; }
    float getShadowFar() const { return shadowFar_; }
    void setShadowMatrices(const float view[16], const float projection[16]);
    const float* getShadowViewMatrix() const { return shadowView_.data(); }
    const float* getShadowProjectionMatrix() const { return shadowProjection_.data(); }

    // Enables the light's slot with its colours and its eye-space position
    // under the current model-view matrix (the camera's view).
    void applyToRenderer() override;

private:
    mvVector4 ambient_ {0.0f, 0.0f, 0.0f, 1.0f};
    mvVector4 diffuse_ {1.0f, 1.0f, 1.0f, 1.0f};
    mvVector4 specular_ {1.0f, 1.0f, 1.0f, 1.0f};
    float attenuation_[3];
    int index_ = 0;
    float shadowFov_ = 90.0f, shadowNear_ = 1.0f, shadowFar_ = 1000.0f;
    mvMatrix4 shadowView_ = mvMatrix4::identity();
    mvMatrix4 shadowProjection_ = mvMatrix4::identity();
};

} // namespace Murvane_nsp
