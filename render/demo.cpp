// initDemo and shutdownDemo: the run's resources are made in a fixed order
// and released in the reverse one; each step is one function.
#include "render/demo.h"

#include "core/message_boxes.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "engine/render_window.h"
#include "engine/renderer.h"
#include "engine/types.h"
#include "monitor/gpuz_reader.h"
#include "physics/fluids.h"
#include "physics/physx_startup.h"
#include "physics/scene_description.h"
#include "physics/simulation_threads.h"
#include "render/scene_setup.h"
#include "sysinfo/kestrix_info.h"

namespace render {

using Murvane_nsp::Murvane;
using Murvane_nsp::mvRenderer;

namespace {

// Any render window left over from an earlier run is destroyed first, because Demo::reset leaves
// renderWindow alone. The sample count comes from the run configuration. On failure an error box
// is shown and false is returned with renderWindow null, so releaseRenderWindow later has nothing
// to do.
bool createRenderWindow(Demo& d, platform::Window* window)
{
    Murvane* engine = Murvane::getInstance();
    if (d.renderWindow) {
        engine->destroyRenderWindow(d.renderWindow);
        d.renderWindow = nullptr;
    }
    d.renderWindow = engine->createRenderWindow(window, d.width, d.height, 32, 32, 0, core::runConfig().msaaSamples, 2, 0, 1);
    if (!d.renderWindow) {
        core::showErrorBox("Could not create a render window. %s startup failed.", "Cascadium");
        return false;
    }
    return true;
}

// Makes the window current, sets the renderer up for it and shows one black
// frame at once.
void showBlackFrame(Demo& d)
{
    // The new window is made current before any renderer call, so the setup, viewport and clears
    // below act on it. The frame is shown at once, before the rest of initDemo runs.
    Murvane::getInstance()->setCurrentRenderWindow(d.renderWindow);
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->initialiseForWindow();
    renderer->setViewport(0, 0, d.width, d.height);
    renderer->setClearDepth(1.0f);
    renderer->clearDepthBuffer();
    renderer->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->clearColorBuffer();
    Murvane::getInstance()->displayRenderWindow(d.renderWindow);
}

// Leaves the renderer on the dummy render window, so engine calls made
// after the run still find a context and capabilities.
void releaseRenderWindow(Demo& d)
{
    // A physics-only run or a failed window creation leaves renderWindow null, and then there is
    // nothing to release.
    if (!d.renderWindow)
        return;
    Murvane* engine = Murvane::getInstance();
    // The renderer's window resources are released while the window still exists. The window is
    // destroyed only after that.
    mvRenderer::getInstance()->releaseWindowResources();
    engine->destroyRenderWindow(d.renderWindow);
    engine->setCurrentRenderWindow(engine->getDummyRenderWindow());
    d.renderWindow = nullptr;
}

void startGpuMonitoring(Demo& d)
{
    monitor::setUpGpuMonitoring(d.gpus);
    // The GPU count in the system summary is whatever setUpGpuMonitoring found, and 0 when it
    // found no records.
    core::systemSummary().gpuCount = static_cast<int>(d.gpus.records.size());
}

// The last steps of every start: the run's clocks read and the frame update let in.
void markRunning(Demo& d)
{
    // Reads the clocks through the GPU-Z reader only when the startup option use_gpuz is nonzero.
    monitor::takeGpuzClocks(monitor::gpuzReader(), core::startupOptions().use_gpuz != 0, core::systemSummary());
    // Must stay the last step. The running flag tells the frame update that every resource of the
    // run exists. shutdownDemo clears it first.
    d.inputFlags[kInputDemoRunning] = 1;
}

} // namespace

// Runs at the start of both initDemo and initPhysicsOnlyDemo, so a new run never sees toggles,
// counters or timers from the previous one.
void Demo::reset(int clientWidth, int clientHeight)
{
    width = clientWidth;
    height = clientHeight;
    sceneTime = 0.0f;
    for (auto& flag : inputFlags)
        flag = 0;
    particlesVisible = true;
    helpShown = false;
    temperatureGraphShown = true;
    screenshotRequested = false;
    screenshotCounter = 0;
    glMajor = glMinor = 0;
    scene = SceneResources {};
    particles = ParticleResources {};
    hud = HudQuads {};
    pointSpritesSupported = false;
    resetNavigation(navigation);
    firstFrame = false;
    // Each run gets a fresh physics world. Assigning to the unique_ptr destroys the previous run's
    // world, so its simulation must already be stopped by shutdownDemo.
    physics = std::make_unique<physics::PhysicsWorld>();
    physics::physicsStatus().physxPaused = false;
    physics::physicsStatus().hardwareCrash = false;
    statsDumpRequested = false;
    gpus = monitor::GpuMonitoring {};
    runningTime = lastTick = warmupStart = 0.0f;
    particleTotal = 0;
}

// A function-local static, built on the first call and shared by the render thread and the main
// thread's key handling.
Demo& demo()
{
    static Demo instance;
    return instance;
}

// Steps run in a fixed order and stop at the first failure with false. Whatever was built by then
// stays in the demo object for shutdownDemo to release. The window and OpenGL version check come
// first, then the shadow target, GPU monitoring and physics, then shaders, scene objects, textures
// and HUD quads.
bool initDemo(platform::Window* window, int width, int height)
{
    Demo& d = demo();
    d.reset(width, height);
    if (!createRenderWindow(d, window))
        return false;
    showBlackFrame(d);
    mvRenderer* renderer = mvRenderer::getInstance();
    const int msaaSamples = core::runConfig().msaaSamples;
    if (msaaSamples > 0)
        renderer->enableState(Murvane_nsp::MV_STATE_MULTISAMPLE);
    if (!checkOpenGLVersion(d.glMajor, d.glMinor))
        return false;
    // Records the sample count the renderer reports, not the requested one.
    core::systemSummary().msaaSamples = renderer->getMsaaSamples();
    if (!createShadowTarget(d.scene))
        return false;
    startGpuMonitoring(d);
    const core::StartupOptions& options = core::startupOptions();
    if (!physics::startPhysXWithFallback(*d.physics, options))
        return false;
    // The scene must exist before its shaders, cameras, light and quads are added to it.
    createMainScene(d.scene);
    if (!createSceneShaders(d.scene))
        return false;
    Kestrixnm::KestrixInfo* info = Kestrixnm::KestrixInfo::getInstance();
    d.pointSpritesSupported = info->hasCapability(24);
    // The AMD vendor selects the gl_PointCoord shader variant, and add_post_fx selects the reddish
    // highlight.
    if (!createParticleShaders(d.particles, d.height, info->getVendorKind() == Kestrixnm::kVendorAmd, options.add_post_fx != 0))
        return false;
    createCameras(d.scene, d.navigation, d.width, d.height);
    createLight(d.scene, options.light_pos_x, options.light_pos_y, options.light_pos_z);
    buildGround(d.scene);
    // One scene description feeds the obstacles, the physics scenes and the carrier boxes, so the
    // drawn objects and the simulated ones use the same layout.
    const physics::DemoSceneDescription description;
    buildObstacles(d.scene, description);
    physics::createPhysicsScenes(*d.physics, options, description);
    buildCarrierBoxes(d.scene, description, d.physics->carriers);
    core::runStats().benchmarkStarted = false;
    if (!createParticleTextures(d.particles))
        return false;
    createLogoQuads(d.hud, d.scene.scene, d.width, d.height);
    // With increase_graphx_workload, a preset run at height 720 gets a 40-step background and any
    // other run an 80-step one.
    if (options.increase_graphx_workload)
        createBackgroundQuad(d.hud, d.scene.scene, backgroundIterations(options.presetRun != 0, options.height));
    d.firstFrame = true;
    // Post-processing is built only when add_post_fx is set. A failure there ends the start like
    // any other step.
    if (options.add_post_fx && !createPostProcessing(d.scene.postFx, d.width, d.height))
        return false;
    // Only benchmark runs get a progress bar. In other runs its quads stay null, and
    // advanceAndDrawProgressBar then draws nothing.
    if (core::runConfig().runMode == core::RunMode::Benchmark)
        createProgressBar(d.hud, d.scene.scene);
    createOverlayFont(d.scene);
    renderer->disableState(Murvane_nsp::MV_STATE_DITHER);
    // The multisample state is set once more after all creation steps, from the same setting:
    // disabled for fewer than 1 sample, enabled otherwise.
    if (msaaSamples < 1)
        renderer->disableState(Murvane_nsp::MV_STATE_MULTISAMPLE);
    else
        renderer->enableState(Murvane_nsp::MV_STATE_MULTISAMPLE);
    markRunning(d);
    return true;
}

// Builds the same physics as initDemo from a default scene description. It creates no window,
// shaders or scene objects.
bool initPhysicsOnlyDemo(int width, int height)
{
    Demo& d = demo();
    d.reset(width, height);
    startGpuMonitoring(d);
    const core::StartupOptions& options = core::startupOptions();
    if (!physics::startPhysXWithFallback(*d.physics, options))
        return false;
    physics::createPhysicsScenes(*d.physics, options, physics::DemoSceneDescription {});
    core::runStats().benchmarkStarted = false;
    markRunning(d);
    return true;
}

// The running flag is cleared first so the frame update stops. The simulation threads are stopped
// before the scenes they step are released, and the physics engine is stopped last.
void shutdownDemo()
{
    Demo& d = demo();
    d.inputFlags[kInputDemoRunning] = 0;
    physics::stopSimulationThreads(*d.physics);
    physics::releasePhysicsScenes(*d.physics);
    physics::stopPhysX(*d.physics);
    // The choice comes from runConfig().physicsOnly, which decides whether any engine objects
    // exist to release.
    if (core::runConfig().physicsOnly)
        return;
    releaseSceneResources(d.scene);
    releaseRenderWindow(d);
}

} // namespace render
