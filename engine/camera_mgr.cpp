// mvCameraMgr.
#include "engine/camera_mgr.h"

namespace Murvane_nsp {

mvCameraMgr* mvCameraMgr::getInstance()
{
    // Function-local static: built on the first call, and its initialisation is thread-safe in
    // C++11 and later.
    static mvCameraMgr instance;
    return &instance;
}

mvCamera* mvCameraMgr::createCameraPerspective(const char* name, float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    // Returns nullptr unless fov is strictly between 0 and 180, aspect and near are positive and
    // far lies beyond near. A null name becomes "".
    if (fovDegrees <= 0.0f || fovDegrees >= 180.0f || aspect <= 0.0f || nearPlane <= 0.0f || farPlane <= nearPlane)
        return nullptr;
    return list_.add(std::make_unique<mvCamera>(name ? name : "", fovDegrees, aspect, nearPlane, farPlane));
}

} // namespace Murvane_nsp
