// RunLoop: the timed loop of a demo run. Each pass measures the time since
// the previous one, draws a frame, counts frames and steps, takes the
// one-second samples and, in a benchmark, ends the run when its duration is
// reached. What the loop needs from the run around it comes through RunHost.
#pragma once

#include "app/millisecond_timer.h"
#include "core/startup_options.h"

#include <string>

namespace core {
struct RunStats;
}

namespace app {

// The run as the loop sees it.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual void renderFrame(float seconds) = 0;
    virtual unsigned averageStepsPerSecond(bool reset) = 0;
    virtual unsigned averageTotalSteps() = 0;
    // The GPU temperature the temperature log records at a run's start and end.
    virtual float temperatureSample() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void requestWindowClose() = 0;
    // False when the display mode cannot be read.
    virtual bool currentDisplaySize(int& width, int& height) = 0;
    virtual bool quitRequested() = 0;
    // Told of each one-second sample once it is taken, and of each pass.
    virtual void sampleTaken(const core::RunStats&) { }
    virtual void passDone(const core::RunStats&) { }
};

struct RunLoopSettings {
    core::RunMode runMode = core::RunMode::StabilityTest;
    unsigned durationMs = 60000;
    bool fullscreen = false;
    int contestMode = 0;
    bool presetRun = false;
    int width = 0, height = 0; // the run's display size
    int startDisplayWidth = 0, startDisplayHeight = 0; // recorded by startDemo in contest mode
    bool drawing = true; // false: the passes of a physics-only run draw no frame and count none
};

class RunLoop {
public:
    RunLoop(RunHost& host, core::RunStats& stats, MillisecondTimer& timer, const RunLoopSettings& settings);

    // The run-start part: statistics reset, the loop marked active, the
    // benchmark's start temperature and the timer's start.
    void start();
    // One pass; false once the benchmark reached its end (the statistics
    // hold the scores and the window was asked to close).
    bool pass();
    // Runs passes until the benchmark ends or a quit is requested, then marks
    // the loop inactive.
    void run();

private:
    bool counting() const;
    void sample();
    void watchDisplayMode();
    void endBenchmark();

    RunHost& host_;
    core::RunStats& stats_;
    MillisecondTimer& timer_;
    RunLoopSettings settings_;
};

} // namespace app
