// Gathers the run's figures into a snapshot and draws its lines with the
// demo's font.
#include "app/overlay.h"

#include "app/demo_window.h"
#include "app/overlay_lines.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "render/demo.h"
#include "render/temperature_graph_drawing.h"

namespace app {

namespace {

// Copies the figures from the run config, statistics, options, process values, summary, window
// state, physics status and the demo into one value, so overlayLines works from its argument
// alone.
OverlaySnapshot takeSnapshot(const render::Demo& d)
{
    const core::RunConfig& config = core::runConfig();
    const core::RunStats& stats = core::runStats();
    const core::StartupOptions& options = core::startupOptions();
    const core::ProcessValues& process = core::processValues();
    const core::SystemSummary& summary = core::systemSummary();
    const DemoWindowState& window = demoWindowState();

    OverlaySnapshot s;
    s.runMode = config.runMode;
    s.width = config.width;
    s.height = config.height;
    s.clientWidth = window.clientWidth;
    s.durationMs = config.durationMs;
    s.benchmarkStarted = stats.benchmarkStarted;
    s.presetRun = options.presetRun != 0;
    s.hardwareCrash = physics::physicsStatus().hardwareCrash;
    s.sceneOnHardware = physics::physicsStatus().sceneOnHardware;
    s.topLeftOffset = options.top_left_osi_y_offset;
    s.particleTotal = d.particleTotal;
    s.expectedParticleCount = d.physics->expectedParticleCount;
    // The comma operators only group related assignments; each runs in order, like separate
    // statements.
    s.currentFps = stats.currentFps, s.minFps = stats.minFps, s.maxFps = stats.maxFps, s.avgFps = stats.avgFps;
    s.currentSps = stats.currentSps, s.minSps = stats.minSps, s.maxSps = stats.maxSps, s.avgSps = stats.avgSps;
    s.totalFrames = stats.totalFrames;
    s.totalSteps = stats.totalSteps;
    s.elapsedMs = stats.elapsedMs;
    s.renderer = summary.renderer;
    s.vendorId = process.vendorId;
    s.deviceId = process.deviceId;
    s.msaaSamples = summary.msaaSamples;
    s.gpuzAvailable = d.gpus.gpuzAvailable;
    s.gpuzCoreClock = stats.gpuzCoreClock, s.gpuzMemoryClock = stats.gpuzMemoryClock, s.gpuzTemperature = stats.gpuzTemperature;
    s.gpuzPower = stats.gpuzPower, s.gpuzVoltage = stats.gpuzVoltage, s.gpuzCurrent = stats.gpuzCurrent;
    s.gpuMonitoringShown = options.gpuMonitoringShown;
    s.gpus = d.gpus.records;
    s.helpShown = d.helpShown;
    s.physxPaused = physics::physicsStatus().physxPaused;
    s.multithreadedPhysx = options.multithreaded_physx != 0;
    s.mainThreadId = process.mainThreadId;
    s.renderThreadId = window.renderThreadId;
    s.physxThreadId = physics::physicsStatus().simulationThreadId;
    // One thread id per scene slot, in slot order. The help lines list these only when there is no
    // single simulation thread id.
    for (const auto& slot : d.physics->sceneSlots)
        s.sceneThreadIds.push_back(slot->threadId);
    return s;
}

} // namespace

void drawOverlay(render::Demo& d)
{
    // Without a font nothing is drawn, not even the temperature graphs.
    Murvane_nsp::mvFont* font = d.scene.font;
    if (!font)
        return;
    if (d.temperatureGraphShown)
        render::drawTemperatureGraphs(d);
    Murvane_nsp::mvRenderer* renderer = Murvane_nsp::mvRenderer::getInstance();
    renderer->beginText(0);
    // All lines share one font object. Text, position and colour are set and the line is drawn
    // before the next line overwrites them, all between one beginText and endText pair.
    for (const OverlayLine& line : overlayLines(takeSnapshot(d))) {
        // Passing the text through "%s" keeps a percent sign inside it, as in the benchmark
        // progress line, from being read as a conversion.
        font->setText("%s", line.text.c_str());
        font->setPosition(line.x, line.y);
        font->setColor(line.colour.r, line.colour.g, line.colour.b);
        renderer->drawText(font);
    }
    renderer->endText(0);
}

} // namespace app
