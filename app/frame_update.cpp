// The frame update: simulation hooks, camera, scene, the once-a-second GPU
// readings, the particle count with the end of the warm-up, the overlay,
// presentation, and the hand-over of the newest particle data; and the pass
// of a physics-only run, which has all of that but the drawing.
#include "app/frame_update.h"

#include "app/demo_window.h"
#include "app/overlay.h"
#include "monitor/gpu_monitoring.h"
#include "monitor/gpuz_reader.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/trace_mgr.h"
#include "engine/types.h"
#include "physics/scene_stats_dump.h"
#include "physics/simulation_threads.h"
#include "render/camera_navigation.h"
#include "render/demo.h"
#include "render/hud_quads.h"
#include "render/scene_passes.h"
#include "render/screenshot.h"


using Murvane_nsp::Murvane;
using Murvane_nsp::mvRenderer;

namespace {

// The renderer's name replaces the library's in the summary once the engine knows it.
void takeRendererName()
{
    SystemSummary& summary = systemSummary();
    if (summary.rendererNameLength != 0)
        return;
    const char* name = mvRenderer::getInstance()->getRendererName();
    if (!name || !*name)
        return;
    summary.renderer = summaryText(name);
    summary.rendererNameLength = static_cast<int>(summary.renderer.size());
}

void oneSecondReadings(Demo& d, float seconds, const StartupOptions& options, RunStats& stats)
{
    d.runningTime += seconds;
    if (d.runningTime - d.lastTick <= 1.0f)
        return;
    d.lastTick = d.runningTime;
    takeGpuzReadings(gpuzReader(), options.use_gpuz != 0, d.gpus, stats);
    takeGpuReadings(d.gpus, d.runningTime, stats.gpuzTemperature, options, stats);
}

// The warm-up ends five seconds of scene time after the fluids first
// exceeded the expected particle count; the counted steps restart then.
void countParticles(Demo& d, RunStats& stats)
{
    PhysicsWorld& physics = *d.physics;
    const unsigned total = totalParticleCount(physics);
    if (!stats.benchmarkStarted && total > physics.expectedParticleCount) {
        if (d.warmupStart == 0.0f)
            d.warmupStart = d.sceneTime;
        if (d.sceneTime - d.warmupStart > 5.0f) {
            stats.benchmarkStarted = true;
            resetStepCounters(physics);
            Murvane_nsp::mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_INFO, "PhysX - WARM-UP over - starting benchmarking...");
        }
    }
    d.particleTotal = total;
}

} // namespace

void renderFrame(float seconds)
{
    Demo& d = demo();
    if (!d.inputFlags[kInputDemoRunning])
        return;
    d.sceneTime += seconds;
    const StartupOptions& options = startupOptions();
    RunStats& stats = runStats();

    beginPhysicsFrame(*d.physics, options);
    if (options.sceneRendering)
        updateCamera(d, runConfig().runMode == RunMode::Benchmark, seconds);
    if (d.scene.scene)
        d.scene.scene->update(seconds);
    takeRendererName();
    drawScene(d, seconds);

    // The 2-D part of the frame draws without depth test.
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->disableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    const RunConfig& config = runConfig();
    if (config.runMode == RunMode::Benchmark && stats.benchmarkStarted)
        advanceAndDrawProgressBar(d.hud, seconds, config.durationMs);
    drawLogos(d.hud, seconds);
    oneSecondReadings(d, seconds, options, stats);
    countParticles(d, stats);
    if (options.display_information)
        drawOverlay(d);
    renderer->enableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    // The frame is read before it is presented: after the swap the back
    // buffer's contents are undefined on drivers that flip.
    const bool screenshot = d.screenshotRequested.exchange(false);
    if (screenshot)
        readScreenshotFrame(d);
    Murvane::getInstance()->displayCurrentRenderWindow();

    if (options.render_slowdown_delay > 0)
        sleepUnlessQuit(static_cast<unsigned>(options.render_slowdown_delay));
    if (screenshot)
        takeScreenshot(d);
    if (d.statsDumpRequested.exchange(false))
        dumpPhysXSceneStats(*d.physics);
    endPhysicsFrame(*d.physics, options, d.particlesVisible);
}

void physicsOnlyFrame(float seconds)
{
    Demo& d = demo();
    if (!d.inputFlags[kInputDemoRunning])
        return;
    d.sceneTime += seconds;
    const StartupOptions& options = startupOptions();
    RunStats& stats = runStats();

    beginPhysicsFrame(*d.physics, options);
    oneSecondReadings(d, seconds, options, stats);
    countParticles(d, stats);
    endPhysicsFrame(*d.physics, options, d.particlesVisible);
    // Unsynchronised simulation threads give the pass no step to wait for;
    // a pass that never waits would take a core from them.
    if (!options.threads_sync && steppingMode(options) != SteppingMode::SingleThreaded)
        sleepUnlessQuit(1);
}
