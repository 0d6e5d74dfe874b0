// mvLightMgr: makes and owns the lights.
#pragma once

#include "engine/light.h"
#include "engine/resource_list.h"

namespace Murvane_nsp {

class mvLightMgr {
public:
    static mvLightMgr* getInstance();

    // A point light at (x, y, z) with constant, linear and quadratic attenuation.
    mvLight* createLightPoint(
        const char* name, float x, float y, float z, float constantAttenuation, float linearAttenuation, float quadraticAttenuation);
    bool destroyLight(mvLight* light) { return list_.destroy(light); }
    void destroyAllLights() { list_.destroyAll(); }
    std::size_t getLightCount() const { return list_.size(); }

private:
    mvLightMgr() = default;
    mvResourceList<mvLight> list_;
};

} // namespace Murvane_nsp
