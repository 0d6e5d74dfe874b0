// Murvane's meshes and HUD quads, and the release of every engine object
// at shutdown.
#include "engine/camera_mgr.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/hud.h"
#include "engine/light_mgr.h"
#include "engine/material_mgr.h"
#include "engine/murvane.h"
#include "engine/scene_mgr.h"
#include "engine/texture_mgr.h"

#include <algorithm>

namespace Murvane_nsp {

// A null name becomes an empty name; the mesh stays in meshes_ until destroyMesh or
// destroyAllEngineObjects deletes it.
mvMesh* Murvane::createMesh(const char* name)
{
    meshes_.push_back(new mvMesh(name ? name : ""));
    return meshes_.back();
}

mvHud* Murvane::createHud(const char* name)
{
    auto* hud = new mvHud(name ? name : "");
    // HUD quads go into the same list as meshes, so destroyMesh and destroyAllEngineObjects
    // release them too.
    meshes_.push_back(hud);
    return hud;
}

void Murvane::destroyMesh(mvMesh* mesh)
{
    // A pointer not found in the list is ignored and nothing is deleted.
    auto it = std::find(meshes_.begin(), meshes_.end(), mesh);
    if (it == meshes_.end())
        return;
    meshes_.erase(it);
    delete mesh;
}

void Murvane::destroyAllEngineObjects()
{
    // Scenes go first because each scene's destructor calls destroyMesh for its meshes and HUDs,
    // which must still be listed and alive then.
    mvSceneMgr::getInstance()->destroyAllScenes();
    // Taking from the back makes each erase remove the last element of the vector.
    while (!meshes_.empty())
        destroyMesh(meshes_.back());
    mvCameraMgr::getInstance()->destroyAllCameras();
    mvLightMgr::getInstance()->destroyAllLights();
    mvMaterialMgr::getInstance()->destroyAllMaterials();
    mvGpuShaderMgr::getInstance()->destroyAllGPUShaders();
    mvTextureMgr::getInstance()->destroyAllTextures();
}

} // namespace Murvane_nsp
