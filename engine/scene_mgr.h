// mvSceneMgr: makes and owns the scenes.
#pragma once

#include "engine/resource_list.h"
#include "engine/scene.h"

namespace Murvane_nsp {

class mvSceneMgr {
public:
    static mvSceneMgr* getInstance();

    mvScene* createScene(const char* name);
    // Destroys the scene with the meshes and HUD quads it holds.
    bool destroyScene(mvScene* scene) { return list_.destroy(scene); }
    void destroyAllScenes() { list_.destroyAll(); }
    std::size_t getSceneCount() const { return list_.size(); }

private:
    mvSceneMgr() = default;
    mvResourceList<mvScene> list_;
};

} // namespace Murvane_nsp
