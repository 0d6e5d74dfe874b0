// The step counters of the physics scenes as the run loop reads them, and
// their averages over the scenes.
#pragma once

#include <atomic>
#include <span>

// One scene's counters: its simulation side increments both per step; the
// run loop takes stepsSinceSample back to 0 once a second.
struct SceneStepCounters {
    std::atomic<unsigned> stepsSinceSample { 0 };
    std::atomic<unsigned> totalSteps { 0 };
};

// The sum of stepsSinceSample over the scenes (null entries add nothing),
// divided by the number of entries; with reset each scene's count goes back
// to 0 once added. 0 when there is no scene.
unsigned averageStepsPerSecond(std::span<SceneStepCounters* const> scenes, bool reset);
// The same over totalSteps, never resetting.
unsigned averageTotalSteps(std::span<SceneStepCounters* const> scenes);
