// drawScene and its three passes.
#include "render/scene_passes.h"

#include "core/startup_options.h"
#include "engine/camera.h"
#include "engine/light.h"
#include "engine/material_mgr.h"
#include "engine/mesh.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/types.h"
#include "render/demo.h"
#include "render/hud_quads.h"
#include "render/post_processing.h"
#include "render/scene_setup.h"

namespace render {

using namespace Murvane_nsp;

// Column-major scale 0.5 then offset 0.5, so clip coordinate −1 maps to 0, 0 to 0.5 and 1 to 1 on
// each axis.
const float kShadowBiasMatrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

namespace {

// Used both for the off-screen target and the window, and alone when there is nothing to draw.
void clearFrame(mvRenderer* renderer)
{
    renderer->setClearColor(0.07f, 0.0f, 0.0f, 1.0f);
    renderer->clearColorBuffer();
    renderer->clearDepthBuffer();
}

// The viewport, projection and view are all re-applied, for code that ran under another camera,
// such as the shadow pass.
void applyCameraFully(mvCamera* camera)
{
    for (int event : {MV_EVENT_APPLY_VIEWPORT, MV_EVENT_APPLY_PROJECTION, MV_EVENT_APPLY_VIEW})
        camera->notifyEvent(event, true);
    camera->applyToRenderer();
}

} // namespace

// The particle callback captures d by reference, so the record must not outlive the demo; it is
// set only for visible SMILEY particles, and the other looks are drawn after the passes.
PassRecord makePassRecord(Demo& d)
{
    const SceneResources& scene = d.scene;
    PassRecord record;
    record.camera = scene.mainCamera;
    record.shadowTarget = scene.shadowTarget;
    // With no shadow target the texture stays null, and that makes litPass skip its shadow lookup.
    record.shadowTexture = scene.shadowTarget ? scene.shadowTarget->getTarget(0) : nullptr;
    record.shadowCamera = scene.shadowCamera;
    if (d.particlesVisible && core::startupOptions().particle_type == core::ParticleType::Smiley)
        record.drawParticles = [&d](ParticlePass pass) { drawSmileyParticles(d.particles, *d.physics, pass); };
    return record;
}

void drawScene(Demo& d, float seconds)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    SceneResources& scene = d.scene;
    if (!core::startupOptions().sceneRendering || !scene.scene || !scene.mainCamera) {
        clearFrame(renderer);
        return;
    }
    // The full camera set-up and material classification run once; later frames re-apply only the
    // view.
    if (d.firstFrame) {
        applyCameraFully(scene.mainCamera);
        mvMaterialMgr::getInstance()->classifyMaterials();
        d.firstFrame = false;
    } else {
        scene.mainCamera->notifyEvent(MV_EVENT_APPLY_VIEW, true);
        scene.mainCamera->applyToRenderer();
    }
    scene.scene->setActiveCamera(scene.mainCamera);
    // With post-processing the whole scene is drawn off-screen first.
    if (scene.postFx.sceneTarget)
        scene.postFx.sceneTarget->activate();
    // This clear hits the off-screen scene target when post-processing is on, otherwise the
    // window.
    clearFrame(renderer);

    PassRecord record = makePassRecord(d);
    const core::ParticleType particleType = core::startupOptions().particle_type;
    const bool particlesVisible = d.particlesVisible;
    // The ambient pass must come first, since it writes the depth that each lit pass compares
    // against with LEQUAL and no depth write.
    ambientPass(scene, record, seconds);
    for (mvLight* light : scene.lightList) {
        record.light = light;
        record.lightPosition = light->getTripod()->getAbsolutePosition();
        record.lightDirection = light->getTripod()->getDirection();
        // Each light needs its own shadow map before its lit pass, because the map is reused for
        // the next light.
        shadowPass(scene, record, seconds);
        litPass(scene, record, seconds);
    }
    if (particlesVisible && particleType != core::ParticleType::Smiley) {
        // The last pass may have left another camera applied, and these particles come before the
        // post-process so they get the glow too.
        applyCameraFully(scene.mainCamera);
        drawLavaOrPointParticles(d.particles, *d.physics, particleType, d.pointSpritesSupported);
    }
    renderer->unbindGpuShader();
    runPostProcessing(scene.postFx, d.sceneTime);
    // The background is drawn after the composite, so the bloom does not touch it.
    drawBackground(d.hud, seconds, d.sceneTime);
}

void ambientPass(SceneResources& scene, const PassRecord& record, float seconds)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    // The pass's camera is applied before the scene draws, since the previous frame may have ended
    // on another.
    applyCameraFully(record.camera);
    renderer->disableAllLights();
    const float* a = record.ambientColour;
    // Lights are off, so the global ambient alone colours this pass, by default dark red (0.4, 0,
    // 0).
    renderer->setGlobalAmbient(a[0], a[1], a[2], a[3]);
    renderer->enableState(MV_STATE_DEPTH_TEST);
    renderer->enableState(MV_STATE_DEPTH_WRITE);
    renderer->setDepthFunc(MV_DEPTH_LESS);
    scene.scene->render(seconds, MV_PASS_AMBIENT);
    if (record.drawParticles) {
        applyCameraFully(record.camera);
        // The SMILEY particles must be drawn with the pass camera applied, so it is applied again
        // after the scene render.
        record.drawParticles(kParticlePassAmbient);
    }
    renderer->disableAllLights();
}

void shadowPass(SceneResources& scene, const PassRecord& record, float seconds)
{
    // This pass is skipped when any input is missing, and litPass then adds the light with no
    // shadow.
    if (!record.shadowTarget || !record.shadowTexture || !record.shadowCamera || !record.light)
        return;
    mvRenderer* renderer = mvRenderer::getInstance();
    record.shadowTarget->activate();
    int savedViewport[4];
    // The camera below sets the viewport to the shadow texture's size, e.g. 2048 x 2048, so the
    // window viewport is saved and restored at the end.
    renderer->getViewport(savedViewport);

    mvCamera* camera = record.shadowCamera;
    mvLight* light = record.light;
    camera->setViewport(0, 0, record.shadowTexture->getWidth(), record.shadowTexture->getHeight());
    // Aspect 1 matches the square shadow map, and the light's own fov, near and far set the
    // frustum.
    camera->setProjPerspParams(light->getShadowFov(), 1.0f, light->getShadowNear(), light->getShadowFar());
    camera->setViewParams(record.lightPosition, record.lightDirection, {0.0f, 1.0f, 0.0f, 1.0f});
    camera->update(seconds);
    camera->applyToRenderer();
    // The light keeps this view and projection for the lit pass's texture matrix.
    light->setShadowMatrices(camera->getViewMatrix(), camera->getProjectionMatrix());

    renderer->enableState(MV_STATE_DEPTH_TEST);
    renderer->enableState(MV_STATE_DEPTH_WRITE);
    renderer->setDepthFunc(MV_DEPTH_LESS);
    renderer->setClearDepth(1.0f);
    renderer->clearDepthBuffer();

    renderer->disableState(MV_STATE_LIGHTING);
    renderer->unbindGpuShader();
    renderer->disableState(MV_STATE_BLEND);
    renderer->disableState(MV_STATE_FOG);
    renderer->disableState(MV_STATE_NORMALIZE);
    // Only depth is written, and the polygon offset pushes stored depths back so lit surfaces
    // don't shade themselves.
    renderer->setColorWrite(false);
    renderer->setPolygonOffset(1.1f, 4.0f);
    renderer->disableState(MV_STATE_ALPHA_TEST);
    renderer->enableState(MV_STATE_CULL_BACK_FACES);

    // The ground receives shadows but casts none.
    if (scene.ground)
        scene.ground->notifyEvent(MV_EVENT_VISIBLE, false);
    scene.scene->setDepthPassCamera(camera);
    scene.scene->renderDepthPass(seconds);
    if (scene.ground)
        scene.ground->notifyEvent(MV_EVENT_VISIBLE, true);
    if (record.drawParticles) {
        applyCameraFully(camera);
        record.drawParticles(kParticlePassShadow);
    }

    renderer->disableState(MV_STATE_ALPHA_TEST);
    renderer->setColorWrite(true);
    renderer->enableState(MV_STATE_NORMALIZE);
    renderer->setViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    // Closing the shadow target does not restore the off-screen scene target, so it is activated
    // again for the lit pass.
    record.shadowTarget->deactivate();
    if (scene.postFx.sceneTarget)
        scene.postFx.sceneTarget->activate();
}

void litPass(SceneResources& scene, const PassRecord& record, float seconds)
{
    if (!record.light)
        return;
    mvRenderer* renderer = mvRenderer::getInstance();
    applyCameraFully(record.camera);
    // A zero ambient means the additive pass adds only this light, since the ambient pass already
    // put down the base.
    renderer->setGlobalAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    record.light->setIndex(0);
    record.light->applyToRenderer();

    renderer->enableState(MV_STATE_DEPTH_TEST);
    renderer->disableState(MV_STATE_DEPTH_WRITE);
    renderer->setDepthFunc(MV_DEPTH_LEQUAL);
    renderer->enableState(MV_STATE_BLEND);
    // ONE, ONE blending adds each light's result on top of the ambient image.
    renderer->setBlendFactors(MV_BLEND_ONE, MV_BLEND_ONE);

    // Shadow map on unit 0, matching the bump shader's shadowMap sampler.
    if (record.shadowTexture) {
        renderer->setActiveTextureUnit(0);
        renderer->enableState(MV_STATE_SHADOW_MAP_UNIT);
        renderer->bindTexture(record.shadowTexture);
        renderer->enableShadowCompare(record.shadowTexture);
        renderer->setMatrixMode(MV_MATRIX_TEXTURE);
        // From right to left, eye coordinates go back to world through the inverse camera view,
        // then to the light's clip space, then through the bias into [0, 1] shadow-map
        // coordinates.
        renderer->loadMatrix(kShadowBiasMatrix);
        renderer->multMatrix(record.light->getShadowProjectionMatrix());
        renderer->multMatrix(record.light->getShadowViewMatrix());
        renderer->multMatrix(record.camera->getInverseViewMatrix());
        renderer->setMatrixMode(MV_MATRIX_MODELVIEW);
    }

    scene.scene->render(seconds, MV_PASS_MAIN);
    if (record.drawParticles) {
        applyCameraFully(record.camera);
        record.drawParticles(kParticlePassLit);
    }

    // The identity texture matrix keeps the shadow transform off whatever draws next on unit 0.
    if (record.shadowTexture) {
        renderer->disableShadowCompare(record.shadowTexture);
        renderer->setActiveTextureUnit(0);
        renderer->setMatrixMode(MV_MATRIX_TEXTURE);
        renderer->loadIdentity();
        renderer->setMatrixMode(MV_MATRIX_MODELVIEW);
    }
    // Restores the ambient pass's depth and blend state for the next light and for the particles
    // drawn after.
    renderer->enableState(MV_STATE_DEPTH_WRITE);
    renderer->setDepthFunc(MV_DEPTH_LESS);
    renderer->disableState(MV_STATE_BLEND);
    renderer->disableLight(record.light);
}

} // namespace render
