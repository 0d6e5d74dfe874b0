// The render thread: demo set-up, the run loop with its real host (frame
// update, scene step counters, window title and close, display mode) and
// the teardown. The keyboard state is process-wide on our platform, so the
// thread needs no input attachment to the main thread.
#include "app/render_thread.h"

#include "app/demo_window.h"
#include "app/frame_update.h"
#include "app/millisecond_timer.h"
#include "app/overlay_lines.h"
#include "app/run_loop.h"
#include "app/run_results.h"
#include "app/terminal_progress.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "monitor/temperature_log.h"
#include "physics/fluid_workloads.h"
#include "platform/cursor.h"
#include "platform/display_mode.h"
#include "platform/display_server.h"
#include "platform/messages.h"
#include "platform/terminal.h"
#include "platform/processors.h"
#include "platform/window.h"
#include "physics/simulation_threads.h"
#include "render/demo.h"

#include <cstdio>
#include <optional>

namespace {

// Ends the run as closing its window does; a physics-only run has none.
void closeRun()
{
    if (platform::Window* window = demoWindowState().window)
        platform::postMessage(window, platform::Message::Close);
    else
        platform::runOnMainThread([] { closeDemo(nullptr); });
}

class DemoRunHost final : public RunHost {
public:
    explicit DemoRunHost(bool drawing)
        : drawing_(drawing)
    {
    }

    void renderFrame(float seconds) override
    {
        if (drawing_)
            ::renderFrame(seconds);
        else
            physicsOnlyFrame(seconds);
    }
    unsigned averageStepsPerSecond(bool reset) override { return ::averageStepsPerSecond(*demo().physics, reset); }
    unsigned averageTotalSteps() override { return ::averageTotalSteps(*demo().physics); }
    float temperatureSample() override
    {
        Demo& d = demo();
        return sampleGpuTemperatures(d.gpus, d.runningTime, cardName(), startupOptions().log_temperature ? &temperatureLog() : nullptr);
    }
    void setWindowTitle(const std::string& title) override { platform::setWindowTitle(demoWindowState().window, title); }
    void requestWindowClose() override { closeRun(); }
    bool currentDisplaySize(int& width, int& height) override
    {
        platform::DisplayMode mode;
        if (!platform::currentDisplayMode(mode))
            return false;
        width = mode.width;
        height = mode.height;
        return true;
    }
    bool quitRequested() override { return demoWindowState().quitRequested; }
    void sampleTaken(const RunStats& stats) override { recordSample(runRecording(), stats, demo().particleTotal, demo().gpus.records); }
    void passDone(const RunStats& stats) override
    {
        if (!progress_)
            return;
        const Demo& d = demo();
        RunProgress p;
        p.runMode = runConfig().runMode;
        p.warmingUp = !stats.benchmarkStarted;
        p.fluidPercent = fluidFillPercent(d.particleTotal, d.physics->expectedParticleCount);
        p.elapsedMs = stats.elapsedMs;
        p.durationMs = runConfig().durationMs;
        p.fps = stats.currentFps;
        p.sps = stats.currentSps;
        progress_->update(p, stats.lastTimerMs);
    }

    // With no window title to watch, progress goes to standard error.
    void showProgress() { progress_.emplace(stderr, platform::standardErrorIsTerminal()); }
    void endProgress()
    {
        if (progress_)
            progress_->finish();
    }

private:
    // The renderer's hardware model; without a renderer the summary's GPU.
    std::string cardName() const
    {
        if (!drawing_)
            return systemSummary().renderer;
        const Murvane_nsp::mvHardwareCaps* caps = Murvane_nsp::mvRenderer::getInstance()->getHardwareCaps();
        const char* model = caps ? caps->getHardwareModelStr() : nullptr;
        return model ? model : "";
    }

    bool drawing_;
    std::optional<TerminalProgress> progress_;
};

void setTitle(const char* format)
{
    char title[128];
    std::snprintf(title, sizeof title, format, "Cascadium");
    platform::setWindowTitle(demoWindowState().window, title);
}

// Back to the desktop's display mode; the run is no longer a full-screen one.
void restoreDisplayMode()
{
    platform::restoreDisplayMode();
    runConfig().fullscreen = 0;
}

RunLoopSettings loopSettings()
{
    const RunConfig& config = runConfig();
    const DemoWindowState& state = demoWindowState();
    RunLoopSettings settings;
    settings.runMode = config.runMode;
    settings.durationMs = config.durationMs;
    settings.fullscreen = config.fullscreen != 0;
    settings.contestMode = config.contestMode;
    settings.presetRun = startupOptions().presetRun != 0;
    settings.width = config.width;
    settings.height = config.height;
    settings.startDisplayWidth = state.startDisplayWidth;
    settings.startDisplayHeight = state.startDisplayHeight;
    settings.drawing = !config.physicsOnly;
    return settings;
}

} // namespace

void renderThreadMain()
{
    DemoWindowState& state = demoWindowState();
    RunStats& stats = runStats();
    state.renderThreadId = platform::currentThreadId();
    if (startupOptions().thread_affinity)
        platform::setCurrentThreadAffinity(1);

    stats.renderLoopActive = false;
    if (!runConfig().fullscreen)
        setTitle("Pelkora %s | Init in progress...");

    const bool drawing = !runConfig().physicsOnly;
    if (!(drawing ? initDemo(state.window, state.clientWidth, state.clientHeight)
                  : initPhysicsOnlyDemo(state.clientWidth, state.clientHeight))) {
        state.startFailed = true;
        if (runConfig().fullscreen) {
            platform::showCursor(true);
            restoreDisplayMode();
        }
        shutdownDemo();
        if (drawing)
            Murvane_nsp::Murvane::getInstance()->setCurrentRenderWindow(nullptr);
        closeRun();
        return;
    }

    state.demoReady = true;
    if (!runConfig().fullscreen)
        setTitle("Pelkora %s | Running...");

    DemoRunHost host(drawing);
    if (!startupOptions().display_gui || platform::offscreenVideo())
        host.showProgress();
    MillisecondTimer timer;
    RunLoop loop(host, stats, timer, loopSettings());
    startRecording(runRecording());
    loop.start();
    loop.run();
    host.endProgress();
    // The fluids are hashed with no step running.
    stopSimulationThreads(*demo().physics);
    endRecording(runRecording(), demo().gpus.records, runStats().runFinished, fluidStateHash(*demo().physics));

    shutdownDemo();
    // Let go of the GL context so the next run's thread (or the main thread)
    // can make one current.
    if (drawing)
        Murvane_nsp::Murvane::getInstance()->setCurrentRenderWindow(nullptr);
}
