// The frame update: simulation hooks, camera, scene, the once-a-second GPU
// readings, the particle count with the end of the warm-up, the overlay,
// presentation, and the hand-over of the newest particle data; and the pass
// of a physics-only run, which has all of that but the drawing.
#include "app/frame_update.h"

#include "app/demo_window.h"
#include "app/overlay.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/trace_mgr.h"
#include "engine/types.h"
#include "monitor/gpu_monitoring.h"
#include "monitor/gpuz_reader.h"
#include "physics/scene_stats_dump.h"
#include "physics/simulation_threads.h"
#include "render/camera_navigation.h"
#include "render/demo.h"
#include "render/hud_quads.h"
#include "render/scene_passes.h"
#include "render/screenshot.h"

namespace app {

using Murvane_nsp::Murvane;
using Murvane_nsp::mvRenderer;

namespace {

// The renderer's name replaces the library's in the summary once the engine knows it.
void takeRendererName()
{
    core::SystemSummary& summary = core::systemSummary();
    if (summary.rendererNameLength != 0)
        return;
    const char* name = mvRenderer::getInstance()->getRendererName();
    if (!name || !*name)
        return;
    summary.renderer = core::summaryText(name);
    summary.rendererNameLength = static_cast<int>(summary.renderer.size());
}

void oneSecondReadings(render::Demo& d, float seconds, const core::StartupOptions& options, core::RunStats& stats)
{
    d.runningTime += seconds;
    if (d.runningTime - d.lastTick <= 1.0f)
        return;
    d.lastTick = d.runningTime;
    monitor::takeGpuzReadings(monitor::gpuzReader(), options.use_gpuz != 0, d.gpus, stats);
    monitor::takeGpuReadings(d.gpus, d.runningTime, stats.gpuzTemperature, options, stats);
}

// The warm-up ends five seconds of scene time after the fluids first
// exceeded the expected particle count; the counted steps restart then.
void countParticles(render::Demo& d, core::RunStats& stats)
{
    physics::PhysicsWorld& physics = *d.physics;
    const unsigned total = physics::totalParticleCount(physics);
    if (!stats.benchmarkStarted && total > physics.expectedParticleCount) {
        if (d.warmupStart == 0.0f)
            d.warmupStart = d.sceneTime;
        if (d.sceneTime - d.warmupStart > 5.0f) {
            stats.benchmarkStarted = true;
            physics::resetStepCounters(physics);
            Murvane_nsp::mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_INFO, "PhysX - WARM-UP over - starting benchmarking...");
        }
    }
    d.particleTotal = total;
}

} // namespace

void renderFrame(float seconds)
{
    render::Demo& d = render::demo();
    if (!d.inputFlags[render::kInputDemoRunning])
        return;
    d.sceneTime += seconds;
    const core::StartupOptions& options = core::startupOptions();
    core::RunStats& stats = core::runStats();

    physics::beginPhysicsFrame(*d.physics, options);
    if (options.sceneRendering)
        render::updateCamera(d, core::runConfig().runMode == core::RunMode::Benchmark, seconds);
    if (d.scene.scene)
        d.scene.scene->update(seconds);
    takeRendererName();
    render::drawScene(d, seconds);

    // The 2-D part of the frame draws without depth test.
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->disableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    const core::RunConfig& config = core::runConfig();
    if (config.runMode == core::RunMode::Benchmark && stats.benchmarkStarted)
        render::advanceAndDrawProgressBar(d.hud, seconds, config.durationMs);
    render::drawLogos(d.hud, seconds);
    oneSecondReadings(d, seconds, options, stats);
    countParticles(d, stats);
    if (options.display_information)
        drawOverlay(d);
    renderer->enableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    // The frame is read before it is presented: after the swap the back
    // buffer's contents are undefined on drivers that flip.
    const bool screenshot = d.screenshotRequested.exchange(false);
    if (screenshot)
        render::readScreenshotFrame(d);
    Murvane::getInstance()->displayCurrentRenderWindow();

    if (options.render_slowdown_delay > 0)
        sleepUnlessQuit(static_cast<unsigned>(options.render_slowdown_delay));
    if (screenshot)
        render::takeScreenshot(d);
    if (d.statsDumpRequested.exchange(false))
        physics::dumpPhysXSceneStats(*d.physics);
    physics::endPhysicsFrame(*d.physics, options, d.particlesVisible);
}

void physicsOnlyFrame(float seconds)
{
    render::Demo& d = render::demo();
    if (!d.inputFlags[render::kInputDemoRunning])
        return;
    d.sceneTime += seconds;
    const core::StartupOptions& options = core::startupOptions();
    core::RunStats& stats = core::runStats();

    physics::beginPhysicsFrame(*d.physics, options);
    oneSecondReadings(d, seconds, options, stats);
    countParticles(d, stats);
    physics::endPhysicsFrame(*d.physics, options, d.particlesVisible);
    // Unsynchronised simulation threads give the pass no step to wait for;
    // a pass that never waits would take a core from them.
    if (!options.threads_sync && physics::steppingMode(options) != physics::SteppingMode::SingleThreaded)
        sleepUnlessQuit(1);
}

} // namespace app
