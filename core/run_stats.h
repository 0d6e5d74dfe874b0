// RunStats: the counters, rates, scores and flags of the current demo run.
// The render thread writes them; the window procedure flips
// firstSampleTaken (key R) and reads renderLoopActive; the results step
// clears runFinished. Those flags are atomics; everything else is read by
// other threads only after the render thread has ended.
#pragma once

#include <atomic>
#include <cstdint>

namespace core {

struct RunStats {
    std::uint32_t elapsedMs = 0; // run time that counts
    std::uint32_t lastTimerMs = 0;
    std::uint32_t msThisSecond = 0;
    unsigned framesThisSecond = 0;
    unsigned totalFrames = 0;
    unsigned totalSteps = 0;

    int currentFps = 0, minFps = 10000, maxFps = 0, avgFps = 0;
    int currentSps = 0, minSps = 10000, maxSps = 0, avgSps = 0;
    std::atomic<bool> firstSampleTaken {false};
    int sampleCount = 0, fpsSum = 0, spsSum = 0;

    // Kept from the last finished benchmark (not reset at a run start).
    int finalMinFps = 0, finalMaxFps = 0, finalAvgFps = 0, finalAvgSps = 0;
    float physxScore = 0.0f, graphicsScore = 0.0f;
    int globalScore = 0;
    float startTemperature = 0.0f, endTemperature = 0.0f;

    float gpuzMaxCurrent = 0.0f;
    float gpuMaxTemperature = 0.0f; // highest filtered temperature of any GPU this run
    float gpuzCoreClock = 0.0f, gpuzMemoryClock = 0.0f, gpuzTemperature = 0.0f;
    float gpuzVoltage = 0.0f, gpuzCurrent = 0.0f, gpuzPower = 0.0f;

    std::atomic<bool> runFinished {false}; // a benchmark reached its end
    std::atomic<bool> renderLoopActive {false}; // the render thread is inside its loop
    std::atomic<bool> benchmarkStarted {false}; // the warm-up is over
    int passCounter = 30; // loop passes since the last display-mode check
};

// The process-wide instance.
RunStats& runStats();

// The run-start values of every field that a run resets.
void resetRunStats(RunStats& stats);

// Takes the one-second sample of frames and steps into the rates. The first
// sample of a run (or the first after key R) restarts the run time and the
// minimum, maximum and average.
void takeSample(RunStats& stats, int fps, int sps);

} // namespace core
