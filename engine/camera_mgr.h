// mvCameraMgr: makes and owns the cameras.
#pragma once

#include "engine/camera.h"
#include "engine/resource_list.h"

namespace Murvane_nsp {

class mvCameraMgr {
public:
    static mvCameraMgr* getInstance();

    mvCamera* createCameraPerspective(const char* name, float fovDegrees, float aspect, float nearPlane, float farPlane);
    // Each destroy call is handed to list_; pointers returned by createCameraPerspective must not
    // be used after their camera is destroyed.
    bool destroyCamera(mvCamera* camera) { return list_.destroy(camera); }
    void destroyAllCameras() { list_.destroyAll(); }
    std::size_t getCameraCount() const { return list_.size(); }

private:
    // The private constructor leaves getInstance as the only way to reach a manager.
    mvCameraMgr() = default;
    mvResourceList<mvCamera> list_;
};

} // namespace Murvane_nsp
