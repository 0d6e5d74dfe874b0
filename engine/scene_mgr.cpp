// mvSceneMgr.
#include "engine/scene_mgr.h"

namespace Murvane_nsp {

mvSceneMgr* mvSceneMgr::getInstance()
{
    static mvSceneMgr instance;
    return &instance;
}

// A null name gives an empty name; the list takes ownership and hands back the scene's pointer.
mvScene* mvSceneMgr::createScene(const char* name) { return list_.add(std::make_unique<mvScene>(name ? name : "")); }

} // namespace Murvane_nsp
