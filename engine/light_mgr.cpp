// mvLightMgr.
#include "engine/light_mgr.h"

namespace Murvane_nsp {

mvLightMgr* mvLightMgr::getInstance()
{
    static mvLightMgr instance;
    return &instance;
}

// A null name becomes empty, and w = 1 marks the point as a position. The returned light stays
// valid until destroyLight or destroyAllLights.
mvLight* mvLightMgr::createLightPoint(
    const char* name, float x, float y, float z, float constantAttenuation, float linearAttenuation, float quadraticAttenuation)
{
    return list_.add(std::make_unique<mvLight>(
        name ? name : "", mvVector4(x, y, z, 1.0f), constantAttenuation, linearAttenuation, quadraticAttenuation));
}

} // namespace Murvane_nsp
