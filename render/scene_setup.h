// The demo's static scene: the engine scene "Main_Scene" with its main and
// shadow-map cameras, the point light, the ground, four spheres and the
// pillar, the two lighting shaders, the 2048 x 2048 shadow target and the
// overlay font; built step by step by initDemo and released by shutdownDemo.
#pragma once

#include "physics/physics_world.h"
#include "physics/scene_description.h"
#include "render/post_processing.h"

#include <vector>

namespace Murvane_nsp {
class mvCamera;
class mvFont;
class mvGpuShader;
class mvLight;
class mvMaterial;
class mvMesh;
class mvRenderTarget;
class mvScene;
} // namespace Murvane_nsp

namespace render {

struct CameraNavigation;

struct SceneResources {
    Murvane_nsp::mvScene* scene = nullptr;
    Murvane_nsp::mvCamera* mainCamera = nullptr;
    Murvane_nsp::mvCamera* shadowCamera = nullptr;
    Murvane_nsp::mvLight* light = nullptr;
    std::vector<Murvane_nsp::mvLight*> lightList; // the lights that cast shadows
    Murvane_nsp::mvMesh* ground = nullptr;
    Murvane_nsp::mvMesh* spheres[4] = {};
    Murvane_nsp::mvMesh* pillar = nullptr;
    std::vector<Murvane_nsp::mvMesh*> carrierBoxes; // one under each fluid emitter
    Murvane_nsp::mvGpuShader* bumpShader = nullptr;
    Murvane_nsp::mvGpuShader* ambientShader = nullptr;
    Murvane_nsp::mvRenderTarget* shadowTarget = nullptr;
    PostProcessing postFx; // targets only with add_post_fx
    Murvane_nsp::mvFont* font = nullptr;
};

// Each step, in initDemo's order. A step that returns false has shown its
// error box; initDemo then fails and shutdownDemo releases what was made.

// OpenGL 2.0 or later, else the error box; stores the version.
bool checkOpenGLVersion(int& glMajor, int& glMinor);
bool createShadowTarget(SceneResources& s);
void createMainScene(SceneResources& s);
// bumpShader and ambientShader.
bool createSceneShaders(SceneResources& s);
// Main camera (with the navigation's initial view) and the shadow camera.
void createCameras(SceneResources& s, CameraNavigation& nav, int width, int height);
void createLight(SceneResources& s, float x, float y, float z);
void buildGround(SceneResources& s);
// The four spheres and the pillar, where the physics scenes have their colliders.
void buildObstacles(SceneResources& s, const physics::DemoSceneDescription& description);
// A small box under each emitter, where its carrier actor stands.
void buildCarrierBoxes(
    SceneResources& s, const physics::DemoSceneDescription& description, const std::vector<physics::EmitterCarrier>& carriers);
// An obstacle box (pillar, emitter carrier boxes): "box_mat", placed and updated.
Murvane_nsp::mvMesh* buildObstacleBox(SceneResources& s, float width, float height, float depth, int segments, float x, float y, float z);
// The shared obstacle material; null when the stones texture cannot be loaded.
Murvane_nsp::mvMaterial* getObstacleMaterial(SceneResources& s);
// "Arial" 12, registered with the renderer; without a usable face the run
// goes on without overlay text (font stays null).
void createOverlayFont(SceneResources& s);

// Teardown of all of the above, in shutdownDemo's order: light list, shadow
// target and post-processing targets, font, scene (with its meshes), then every camera, light, material,
// GPU shader and texture through the managers.
void releaseSceneResources(SceneResources& s);

} // namespace render
