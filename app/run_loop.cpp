// The run loop's passes, samples, display-mode watchdog and benchmark end.
#include "app/run_loop.h"

#include "app/scores.h"
#include "core/run_stats.h"

#include <cstdio>
#include <thread>

namespace app {

namespace {
// The display mode is checked when passCounter reaches this value, and the check resets the
// counter, so in a contest full-screen benchmark it recurs every 60 passes.
constexpr int kWatchdogPasses = 60;
}

// The host, statistics and timer are held by reference and must outlive the loop; the settings are
// copied.
RunLoop::RunLoop(RunHost& host, core::RunStats& stats, MillisecondTimer& timer, const RunLoopSettings& settings)
    : host_(host)
    , stats_(stats)
    , timer_(timer)
    , settings_(settings)
{ }

void RunLoop::start()
{
    core::resetRunStats(stats_);
    stats_.renderLoopActive = true;
    if (settings_.runMode == core::RunMode::Benchmark)
        stats_.startTemperature = host_.temperatureSample();
    timer_.reset();
    // The first pass measures its delta from this reading.
    stats_.lastTimerMs = timer_.elapsedMs();
}

// A stability test counts from its first pass; a benchmark counts only once benchmarkStarted is
// set, so its warm-up adds no time, frames or steps.
bool RunLoop::counting() const { return settings_.runMode == core::RunMode::StabilityTest || stats_.benchmarkStarted; }

bool RunLoop::pass()
{
    const std::uint32_t now = timer_.elapsedMs();
    // Unsigned subtraction stays correct across a wrap of the 32-bit timer.
    const std::uint32_t delta = now - stats_.lastTimerMs;
    stats_.lastTimerMs = now;
    if (counting()) {
        stats_.msThisSecond += delta;
        stats_.elapsedMs += delta;
    }
    // Checked before the frame, so no frame is drawn past the duration. With 60000 ms, 59990 plus
    // a 16 ms pass gives 60006 and the run ends.
    if (settings_.runMode == core::RunMode::Benchmark && stats_.elapsedMs >= settings_.durationMs) {
        endBenchmark();
        return false;
    }

    host_.renderFrame(static_cast<float>(delta) * 0.001f);

    if (counting()) {
        if (settings_.drawing) {
            stats_.framesThisSecond += 1;
            stats_.totalFrames += 1;
        }
        // The host's average over the scenes replaces the total rather than adding to it.
        stats_.totalSteps = host_.averageTotalSteps();
    }
    if (stats_.msThisSecond >= 1000)
        sample();
    watchDisplayMode();
    stats_.passCounter += 1;
    host_.passDone(stats_);
    std::this_thread::yield();
    return true;
}

void RunLoop::run()
{
    if (!host_.quitRequested()) {
        // quitRequested is asked before the first pass and after each one.
        while (pass() && !host_.quitRequested()) { }
    }
    stats_.renderLoopActive = false;
}

void RunLoop::sample()
{
    // Reset to 0 so the next sample covers only the next second.
    const int sps = static_cast<int>(host_.averageStepsPerSecond(true));
    const int fps = static_cast<int>(stats_.framesThisSecond);
    stats_.framesThisSecond = 0;
    stats_.msThisSecond = 0; // the part above one second is dropped
    core::takeSample(stats_, fps, sps);
    host_.sampleTaken(stats_);
    if (!settings_.fullscreen && !host_.quitRequested()) {
        char title[128];
        std::snprintf(title, sizeof title, "Pelkora %s | FPS=%d - Running...", "Cascadium", stats_.currentFps);
        host_.setWindowTitle(title);
    }
}

// In a contest-mode full-screen benchmark, a display mode changed by anyone
// ends the run.
void RunLoop::watchDisplayMode()
{
    if (stats_.passCounter != kWatchdogPasses || settings_.contestMode != 1 || settings_.runMode != core::RunMode::Benchmark
        || !settings_.fullscreen)
        return;
    int width = 0, height = 0;
    if (host_.currentDisplaySize(width, height)) {
        if (width != settings_.width || height != settings_.height)
            host_.requestWindowClose();
        if (width != settings_.startDisplayWidth || height != settings_.startDisplayHeight)
            host_.requestWindowClose();
    }
    stats_.passCounter = 0;
}

void RunLoop::endBenchmark()
{
    stats_.endTemperature = host_.temperatureSample();
    host_.requestWindowClose();
    // Refreshed before the scores, which are computed from totalFrames and totalSteps.
    stats_.totalSteps = host_.averageTotalSteps();
    finishBenchmark(stats_, settings_.presetRun);
}

} // namespace app
