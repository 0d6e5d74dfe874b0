// The run statistics: the run-start reset and the one-second samples.
#include "core/run_stats.h"

#include <algorithm>

namespace core {

// Keeps one RunStats per process and the two operations a run needs. resetRunStats puts every
// per-run counter, rate and flag back to its start value and leaves the final scores of the last
// benchmark alone. takeSample folds each one-second frame and step count into the current,
// minimum, maximum and running-average rates.
RunStats& runStats()
{
    static RunStats stats;
    return stats;
}

void resetRunStats(RunStats& s)
{
    s.elapsedMs = 0;
    s.lastTimerMs = 0;
    s.msThisSecond = 0;
    s.framesThisSecond = 0;
    s.totalFrames = 0;
    s.totalSteps = 0;
    s.currentFps = 0, s.minFps = 10000, s.maxFps = 0, s.avgFps = 0;
    s.currentSps = 0, s.minSps = 10000, s.maxSps = 0, s.avgSps = 0;
    s.firstSampleTaken = false;
    s.sampleCount = 0, s.fpsSum = 0, s.spsSum = 0;
    s.gpuzMaxCurrent = 0.0f;
    s.gpuMaxTemperature = 0.0f;
    s.gpuzCoreClock = 0.0f, s.gpuzMemoryClock = 0.0f, s.gpuzTemperature = 0.0f;
    s.gpuzVoltage = 0.0f, s.gpuzCurrent = 0.0f, s.gpuzPower = 0.0f;
    s.runFinished = false;
    s.renderLoopActive = false;
    s.benchmarkStarted = false;
    s.passCounter = 30;
}

void takeSample(RunStats& s, int fps, int sps)
{
    s.currentFps = fps;
    s.currentSps = sps;
    if (s.firstSampleTaken) {
        s.minFps = std::min(s.minFps, fps);
        s.maxFps = std::max(s.maxFps, fps);
        s.minSps = std::min(s.minSps, sps);
        s.maxSps = std::max(s.maxSps, sps);
        s.sampleCount += 1;
        s.fpsSum += fps;
        // The average is an integer division and truncates: an fpsSum of 179 over a sampleCount of
        // 3 gives 59.
        s.avgFps = s.fpsSum / s.sampleCount;
        s.spsSum += sps;
        s.avgSps = s.spsSum / s.sampleCount;
        return;
    }
    // The first sample seeds the extremes, sums and averages from itself, so the 10000 start value
    // of the minimums never survives. The counted run time also restarts from zero here.
    s.elapsedMs = 0;
    s.minFps = s.maxFps = s.avgFps = s.fpsSum = fps;
    s.minSps = s.maxSps = s.avgSps = s.spsSum = sps;
    s.sampleCount = 1;
    s.firstSampleTaken = true;
}

} // namespace core
