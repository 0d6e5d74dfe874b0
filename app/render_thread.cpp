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
#include "physics/simulation_threads.h"
#include "platform/cursor.h"
#include "platform/display_mode.h"
#include "platform/display_server.h"
#include "platform/messages.h"
#include "platform/processors.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "render/demo.h"

#include <cstdio>
#include <optional>

namespace app {

namespace {

// Ends the run as closing its window does; a physics-only run has none.
void closeRun()
{
    // With a window, the close is posted to it as a message; without one, closeDemo is handed to
    // the main thread with a null window.
    if (platform::Window* window = demoWindowState().window)
        platform::postMessage(window, platform::Message::Close);
    else
        platform::runOnMainThread([] { closeDemo(nullptr); });
}

// Gives RunLoop its view of the demo. drawing_ picks between the renderer and the physics-only
// frame, and progress_ exists only after showProgress.
class DemoRunHost final : public RunHost {
public:
    explicit DemoRunHost(bool drawing)
        : drawing_(drawing)
    { }

    void renderFrame(float seconds) override
    {
        if (drawing_)
            app::renderFrame(seconds);
        else
            physicsOnlyFrame(seconds);
    }
    unsigned averageStepsPerSecond(bool reset) override { return physics::averageStepsPerSecond(*render::demo().physics, reset); }
    unsigned averageTotalSteps() override { return physics::averageTotalSteps(*render::demo().physics); }
    float temperatureSample() override
    {
        render::Demo& d = render::demo();
        // The temperature log is passed only when the log_temperature option is set; otherwise
        // null.
        return monitor::sampleGpuTemperatures(
            d.gpus, d.runningTime, cardName(), core::startupOptions().log_temperature ? &monitor::temperatureLog() : nullptr);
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
    void sampleTaken(const core::RunStats& stats) override
    {
        // Adds one entry per one-second sample, with the demo's particle total and a reading for
        // each GPU record.
        recordSample(runRecording(), stats, render::demo().particleTotal, render::demo().gpus.records);
    }
    void passDone(const core::RunStats& stats) override
    {
        // Only a host on which showProgress was called reports progress after each pass.
        if (!progress_)
            return;
        const render::Demo& d = render::demo();
        RunProgress p;
        p.runMode = core::runConfig().runMode;
        // Before benchmarkStarted a benchmark is in its warm-up, shown as fluid filling rather
        // than timings.
        p.warmingUp = !stats.benchmarkStarted;
        p.fluidPercent = fluidFillPercent(d.particleTotal, d.physics->expectedParticleCount);
        p.elapsedMs = stats.elapsedMs;
        p.durationMs = core::runConfig().durationMs;
        p.fps = stats.currentFps;
        p.sps = stats.currentSps;
        // stats.lastTimerMs is the loop timer's reading for this pass, so the throttling in update
        // runs on the same clock.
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
        // A physics-only run has no renderer to ask, so the summary's renderer name is used.
        if (!drawing_)
            return core::systemSummary().renderer;
        const Murvane_nsp::mvHardwareCaps* caps = Murvane_nsp::mvRenderer::getInstance()->getHardwareCaps();
        const char* model = caps ? caps->getHardwareModelStr() : nullptr;
        // Empty when the renderer has no caps or no model string.
        return model ? model : "";
    }

    bool drawing_;
    std::optional<TerminalProgress> progress_;
};

// format takes the program name through its one %s; snprintf cuts the title to 127 characters.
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
    core::runConfig().fullscreen = 0;
}

// Copies the run configuration and the window state's start display size into the loop's settings,
// turning the integer flags into booleans; drawing is the negation of physicsOnly.
RunLoopSettings loopSettings()
{
    const core::RunConfig& config = core::runConfig();
    const DemoWindowState& state = demoWindowState();
    RunLoopSettings settings;
    settings.runMode = config.runMode;
    settings.durationMs = config.durationMs;
    settings.fullscreen = config.fullscreen != 0;
    settings.contestMode = config.contestMode;
    settings.presetRun = core::startupOptions().presetRun != 0;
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
    core::RunStats& stats = core::runStats();
    state.renderThreadId = platform::currentThreadId();
    // With the thread_affinity option, the thread's affinity is set before any demo object is
    // built.
    if (core::startupOptions().thread_affinity)
        platform::setCurrentThreadAffinity(1);

    // The loop is not active until RunLoop::start; it stays false through the initialisation.
    stats.renderLoopActive = false;
    if (!core::runConfig().fullscreen)
        setTitle("Pelkora %s | Init in progress...");

    const bool drawing = !core::runConfig().physicsOnly;
    // A drawing run builds the demo on the window; a physics-only run gets only the client size.
    if (!(drawing ? render::initDemo(state.window, state.clientWidth, state.clientHeight)
                  : render::initPhysicsOnlyDemo(state.clientWidth, state.clientHeight))) {
        // On failure the full-screen cursor and display mode are restored first. Then the partial
        // demo is torn down and the context released, and the run is closed with no loop or
        // recording.
        state.startFailed = true;
        if (core::runConfig().fullscreen) {
            platform::showCursor(true);
            restoreDisplayMode();
        }
        render::shutdownDemo();
        if (drawing)
            Murvane_nsp::Murvane::getInstance()->setCurrentRenderWindow(nullptr);
        closeRun();
        return;
    }

    state.demoReady = true;
    if (!core::runConfig().fullscreen)
        setTitle("Pelkora %s | Running...");

    DemoRunHost host(drawing);
    // A progress line on standard error stands in for the window when no GUI is shown or the video
    // is offscreen.
    if (!core::startupOptions().display_gui || platform::offscreenVideo())
        host.showProgress();
    MillisecondTimer timer;
    RunLoop loop(host, stats, timer, loopSettings());
    // The recording is reset just before loop.start resets the statistics and the timer, so both
    // begin at the same run start.
    startRecording(runRecording());
    loop.start();
    loop.run();
    // Ends a progress line rewritten in place before anything else is written to standard error.
    host.endProgress();
    // The fluids are hashed with no step running.
    physics::stopSimulationThreads(*render::demo().physics);
    // runFinished is set by finishBenchmark when a benchmark reaches its duration.
    endRecording(
        runRecording(), render::demo().gpus.records, core::runStats().runFinished, physics::fluidStateHash(*render::demo().physics));

    render::shutdownDemo();
    // Let go of the GL context so the next run's thread (or the main thread)
    // can make one current.
    if (drawing)
        Murvane_nsp::Murvane::getInstance()->setCurrentRenderWindow(nullptr);
}

} // namespace app
