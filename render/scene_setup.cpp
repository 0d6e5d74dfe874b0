// Building and releasing the demo's static scene.
#include "render/scene_setup.h"

#include "core/process_state.h"

#include "core/message_boxes.h"
#include "engine/camera.h"
#include "engine/camera_mgr.h"
#include "engine/font.h"
#include "engine/gpu_shader.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/light_mgr.h"
#include "engine/material_mgr.h"
#include "engine/mesh.h"
#include "engine/murvane.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scene_mgr.h"
#include "engine/texture_mgr.h"
#include "engine/types.h"
#include "render/camera_navigation.h"
#include "render/gpu_shader_setup.h"
#include "render/scene_shaders.h"

namespace render {

using namespace Murvane_nsp;

namespace {

// Name shown in the startup error box.
constexpr const char* kProductName = "Cascadium";

// Settings shared by the ground's and the obstacles' materials.
void setSurfaceStates(mvMaterial* material, const SceneResources& s)
{
    material->setRenderingState(MV_STATE_LIGHTING, true);
    material->setRenderingState(MV_STATE_CULL_BACK_FACES, true);
    material->setPolygonMode(MV_FACE_FRONT_AND_BACK, MV_POLYGON_FILL);
    material->setPolygonMode(MV_FACE_FRONT, MV_POLYGON_FILL);
    material->setRenderingState(MV_STATE_BLEND, false);
    if (s.bumpShader)
        material->setGpuShader(s.bumpShader, MV_SHADER_MAIN);
    if (s.ambientShader)
        material->setGpuShader(s.ambientShader, MV_SHADER_AMBIENT);
}

// Shared by the ground and the obstacles once their shape is built.
void finishStaticMesh(mvMesh* mesh, mvMaterial* material)
{
    // The tangent space feeds the tangent attribute that the obstacle and ground meshes render for
    // the bump shader.
    mesh->computeTangentSpace();
    for (int event : {MV_EVENT_UPDATE_BOUNDS, MV_EVENT_DYNAMIC_VERTICES, MV_EVENT_SORT_FACES})
        mesh->notifyEvent(event, false);
    mesh->setMaterial(material);
    mesh->setOption(MV_MESH_STATIC_BUFFERS, true);
}

void prepareObstacleMesh(mvMesh* mesh)
{
    mesh->initOriginalVertexData(MV_VERTEX_DATA_POSITIONS | MV_VERTEX_DATA_NORMALS);
    for (int attribute : {MV_ATTRIB_POSITION, MV_ATTRIB_NORMAL, MV_ATTRIB_TEXCOORD0, MV_ATTRIB_TANGENT})
        mesh->setRenderedAttribute(attribute, true);
    for (int attribute : {MV_ATTRIB_COLOR, MV_ATTRIB_TEXCOORD1})
        mesh->setRenderedAttribute(attribute, false);
}

// The mesh's material comes from getObstacleMaterial, which may be null when the stones texture
// cannot load.
void placeObstacle(SceneResources& s, mvMesh* mesh, float x, float y, float z)
{
    finishStaticMesh(mesh, getObstacleMaterial(s));
    mesh->setVertexColor(1.0f, 1.0f, 0.0f, 1.0f);
    mesh->getTripod()->setPosition(x, y, z);
    // One update applies the position set on the tripod.
    mesh->update(0.016f);
}

mvMesh* buildSphere(SceneResources& s, float radius, float x, float y, float z)
{
    mvMesh* sphere = Murvane::getInstance()->createMesh("");
    s.scene->addNode(sphere);
    // Radius with 100 segments each way.
    sphere->buildSphere(radius, 100, 100);
    sphere->computeFaceNormals();
    prepareObstacleMesh(sphere);
    placeObstacle(s, sphere, x, y, z);
    return sphere;
}

} // namespace

// glMajor and glMinor are written only on success; a missing renderer or caps fails like a version
// below 2.
bool checkOpenGLVersion(int& glMajor, int& glMinor)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    mvHardwareCaps* caps = renderer ? renderer->getHardwareCaps() : nullptr;
    if (!caps || caps->getOpenGLMajorVersion() < 2) {
        core::showErrorBox("%s requires an OpenGL 2.0 compliant graphics controller. Startup failed.\n\r"
                           "NVIDIA Geforce 6 and higher (with the latest Forceware drivers)\n\r"
                           "or ATI Radeon X1000 and higher (with the latest Catalyst drivers) are good choice!",
            kProductName);
        return false;
    }
    glMajor = caps->getOpenGLMajorVersion();
    glMinor = caps->getOpenGLMinorVersion();
    return true;
}

// The target stays in s even when creation fails, and releaseSceneResources deletes it.
bool createShadowTarget(SceneResources& s)
{
    s.shadowTarget = new mvRenderTarget();
    if (s.shadowTarget->createDepthTarget("shadow_rt", 2048, 2048) == MV_FAILED) {
        core::showErrorBox("Could not create depth render targer!");
        return false;
    }
    return true;
}

void createMainScene(SceneResources& s)
{
    s.scene = mvSceneMgr::getInstance()->createScene("Main_Scene");
    s.scene->setBkgColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool createSceneShaders(SceneResources& s)
{
    // shadowMap on unit 0 and diffuseMap on unit 1 match where litPass binds the shadow texture
    // and where the surface texture must go.
    if (createDemoShader("BumpMappingShader", bumpVertexShaderSource(), bumpPixelShaderSource(), s.bumpShader,
            [](mvGpuShader& shader) {
                shader.setUniform1i("shadowMap", 0);
                shader.setUniform1i("diffuseMap", 1);
            })
        == ShaderCreation::Failed)
        return false;
    // Only a Failed result stops start-up, and any other outcome returns true even if the shader
    // was left null.
    return createDemoShader("AmbPassShader", ambientVertexShaderSource(), ambientPixelShaderSource(), s.ambientShader,
               [](mvGpuShader& shader) { shader.setUniform1i("diffuseMap", 0); })
        != ShaderCreation::Failed;
}

void createCameras(SceneResources& s, CameraNavigation& nav, int width, int height)
{
    // A height below 1 would divide by zero, so the width serves as the aspect: 1280 x 720 gives
    // 1.778, and 1280 x 0 gives 1280.
    const float aspect = height < 1 ? static_cast<float>(width) : static_cast<float>(width) / static_cast<float>(height);
    s.mainCamera = mvCameraMgr::getInstance()->createCameraPerspective("Main_Camera", 60.0f, aspect, 1.0f, 2000.0f);
    if (s.mainCamera) {
        s.scene->addNode(s.mainCamera);
        applyInitialView(nav, s.scene->getActiveCamera(), width, height);
        s.mainCamera->update(0.016f);
        for (int event : {MV_EVENT_APPLY_VIEWPORT, MV_EVENT_APPLY_PROJECTION, MV_EVENT_APPLY_VIEW})
            s.mainCamera->notifyEvent(event, true);
        s.mainCamera->applyToRenderer();
    }
    // Not added to the scene, because shadowPass resets its viewport, projection and view for each
    // light.
    s.shadowCamera = mvCameraMgr::getInstance()->createCameraPerspective("ShadowMapCamera", 90.0f, 1.0f, 1.0f, 2000.0f);
}

void createLight(SceneResources& s, float x, float y, float z)
{
    // The light joins lightList, so drawScene gives it a shadow pass and a lit pass.
    s.light = mvLightMgr::getInstance()->createLightPoint("Light01", 0.0f, 1000.0f, 1000.0f, 1.0f, 0.0f, 0.0f);
    s.scene->addNode(s.light);
    s.light->setAmbientColor(0.4f, 0.4f, 0.4f, 1.0f);
    s.light->setDiffuseColor(0.9f, 0.8f, 0.7f, 1.0f);
    s.light->setSpecularColor(0.8f, 0.8f, 0.8f, 1.0f);
    s.light->getTripod()->setPosition(x, y, z);
    s.light->getTripod()->setLookatPoint(0.0f, 0.0f, 0.0f);
    s.light->notifyEvent(MV_EVENT_VISIBLE, false);
    // Fov 120, near 2 and far 500 are read back by shadowPass for the light's camera.
    s.light->setShadowFrustum(120.0f, 2.0f, 500.0f);
    s.lightList.push_back(s.light);
}

void buildGround(SceneResources& s)
{
    // A missing texture leaves the material untextured; a missing material leaves the mesh without
    // one.
    mvTexture* texture = mvTextureMgr::getInstance()->createTexture2D(core::programFile("data/cement.dds").c_str());
    mvMaterial* material = mvMaterialMgr::getInstance()->createMaterial("ground_mat");
    if (material) {
        material->setAmbientColor(0.6f, 0.6f, 0.6f, 1.0f);
        material->setDiffuseColor(0.9f, 0.9f, 0.9f, 1.0f);
        material->setEmissionColor(0.0f, 0.0f, 0.0f, 1.0f);
        material->setShininess(1.0f);
        setSurfaceStates(material, s);
        if (texture) {
            material->setRenderingState(MV_STATE_TEXTURE_2D, true);
            material->addTexture(texture);
        }
    }
    s.ground = Murvane::getInstance()->createMesh("GroundMesh");
    s.scene->addNode(s.ground);
    // A 200 x 200 plane in 100 x 100 cells; the 8 x 8 tiling below repeats the texture every 25
    // units.
    s.ground->buildPlane(200.0f, 200.0f, 100, 100);
    s.ground->computeNormals();
    s.ground->initOriginalVertexData(MV_VERTEX_DATA_POSITIONS | MV_VERTEX_DATA_NORMALS);
    // Unlike the obstacles, the ground also renders vertex colour.
    for (int attribute : {MV_ATTRIB_POSITION, MV_ATTRIB_COLOR, MV_ATTRIB_NORMAL, MV_ATTRIB_TEXCOORD0, MV_ATTRIB_TANGENT})
        s.ground->setRenderedAttribute(attribute, true);
    s.ground->setRenderedAttribute(MV_ATTRIB_TEXCOORD1, false);
    finishStaticMesh(s.ground, material);
    s.ground->getTripod()->setPosition(0.0f, 0.0f, 0.0f);
    s.ground->setTextureTiling(8.0f, 8.0f);
    s.ground->update(0.016f);
}

// Every obstacle shares "box_mat", made on the first call; if the stones texture cannot load, null
// is returned and the next call tries again.
mvMaterial* getObstacleMaterial(SceneResources& s)
{
    mvMaterialMgr* materials = mvMaterialMgr::getInstance();
    if (mvMaterial* existing = materials->getMaterial("box_mat"))
        return existing;
    const std::string stones = core::programFile("data/stones_512x512.jpg");
    mvTexture* texture = mvTextureMgr::getInstance()->getTexture(stones.c_str());
    if (!texture)
        texture = mvTextureMgr::getInstance()->createTexture2D(stones.c_str());
    if (!texture)
        return nullptr;
    mvMaterial* material = materials->createMaterial("box_mat");
    material->setAmbientColor(0.7f, 0.7f, 0.7f, 1.0f);
    material->setDiffuseColor(0.9f, 0.9f, 0.9f, 1.0f);
    setSurfaceStates(material, s);
    material->setBlendFactors(MV_BLEND_SRC_ALPHA, MV_BLEND_ONE_MINUS_SRC_ALPHA);
    material->setRenderingState(MV_STATE_TEXTURE_2D, true);
    material->addTexture(texture);
    return material;
}

// segments applies to all three axes.
mvMesh* buildObstacleBox(SceneResources& s, float width, float height, float depth, int segments, float x, float y, float z)
{
    mvMesh* box = Murvane::getInstance()->createMesh("");
    s.scene->addNode(box);
    box->buildBox(width, height, depth, segments, segments, segments);
    box->computeNormals();
    prepareObstacleMesh(box);
    placeObstacle(s, box, x, y, z);
    return box;
}

void buildObstacles(SceneResources& s, const physics::DemoSceneDescription& description)
{
    // s.spheres is indexed directly, so description.spheres must not have more entries than it has
    // slots.
    for (size_t i = 0; i < description.spheres.size(); ++i) {
        const physics::DemoSphere& sphere = description.spheres[i];
        s.spheres[i] = buildSphere(s, sphere.radius, sphere.position.x, sphere.position.y, sphere.position.z);
    }
    const physics::DemoBox& pillar = description.pillar;
    s.pillar
        = buildObstacleBox(s, pillar.size.x, pillar.size.y, pillar.size.z, 30, pillar.position.x, pillar.position.y, pillar.position.z);
}

// Each carrier gets one box of the shared carrierSize with one segment per axis, added to
// carrierBoxes.
void buildCarrierBoxes(
    SceneResources& s, const physics::DemoSceneDescription& description, const std::vector<physics::EmitterCarrier>& carriers)
{
    const NxVec3& size = description.carrierSize;
    for (const physics::EmitterCarrier& carrier : carriers)
        s.carrierBoxes.push_back(
            buildObstacleBox(s, size.x, size.y, size.z, 1, carrier.position.x, carrier.position.y, carrier.position.z));
}

// If creation fails the font is deleted and s.font left null, so it is never registered.
void createOverlayFont(SceneResources& s)
{
    s.font = new mvFont("Arial", 12);
    if (!s.font->create()) {
        delete s.font;
        s.font = nullptr;
        return;
    }
    if (mvRenderer* renderer = mvRenderer::getInstance())
        renderer->registerFont(s.font);
}

// The light list is cleared before the managers destroy the lights it points to.
void releaseSceneResources(SceneResources& s)
{
    s.lightList.clear();
    delete s.shadowTarget;
    s.shadowTarget = nullptr;
    releasePostProcessingTargets(s.postFx);
    // The font is unregistered only while the renderer and its caps still exist.
    if (mvRenderer* renderer = mvRenderer::getInstance(); renderer && renderer->getHardwareCaps())
        renderer->unregisterFont(s.font);
    delete s.font;
    s.font = nullptr;
    if (s.scene)
        mvSceneMgr::getInstance()->destroyScene(s.scene);
    mvCameraMgr::getInstance()->destroyAllCameras();
    mvLightMgr::getInstance()->destroyAllLights();
    mvMaterialMgr::getInstance()->destroyAllMaterials();
    // This also destroys the post-FX and particle shaders, which releasePostProcessingTargets
    // leaves alone.
    mvGpuShaderMgr::getInstance()->destroyAllGPUShaders();
    mvTextureMgr::getInstance()->destroyAllTextures();
    // Resetting s makes every pointer null and the light list empty.
    s = SceneResources {};
}

} // namespace render
