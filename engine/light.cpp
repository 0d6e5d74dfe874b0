// mvLight: fixed-function light slots, read by the GLSL lighting shaders.
#include "engine/light.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

mvLight::mvLight(
    const std::string& name, const mvVector4& position, float constantAttenuation, float linearAttenuation, float quadraticAttenuation)
    : mvNode(MV_NODE_LIGHT, name)
    , attenuation_ {constantAttenuation, linearAttenuation, quadraticAttenuation}
{
    // The light starts aimed at the world origin.
    getTripod()->setPosition(position);
    getTripod()->setLookatPoint(0.0f, 0.0f, 0.0f);
}

// Clamped to the eight fixed-function slots: 9 becomes 7 and -1 becomes 0.
void mvLight::setIndex(int index) { index_ = std::clamp(index, 0, 7); }

void mvLight::setShadowFrustum(float fovDegrees, float nearPlane, float farPlane)
{
    shadowFov_ = fovDegrees;
    shadowNear_ = nearPlane;
    shadowFar_ = farPlane;
}

void mvLight::setShadowMatrices(const float view[16], const float projection[16])
{
    std::copy_n(view, 16, shadowView_.m);
    std::copy_n(projection, 16, shadowProjection_.m);
}

void mvLight::applyToRenderer()
{
    // Slot enums are consecutive, so index 3 gives GL_LIGHT3.
    const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(index_);
    const mvVector4& p = getTripod()->getAbsolutePosition();
    // w = 1 makes a positional light. OpenGL transforms the position by the model-view matrix
    // current at this call, so the camera's view must be loaded first.
    const float position[4] = {p.x, p.y, p.z, 1.0f};
    glLightfv(slot, GL_POSITION, position);
    glLightfv(slot, GL_AMBIENT, &ambient_.x);
    glLightfv(slot, GL_DIFFUSE, &diffuse_.x);
    glLightfv(slot, GL_SPECULAR, &specular_.x);
    glLightf(slot, GL_CONSTANT_ATTENUATION, attenuation_[0]);
    glLightf(slot, GL_LINEAR_ATTENUATION, attenuation_[1]);
    glLightf(slot, GL_QUADRATIC_ATTENUATION, attenuation_[2]);
    // The slot stays enabled; nothing here switches it off again.
    glEnable(slot);
}

} // namespace Murvane_nsp
