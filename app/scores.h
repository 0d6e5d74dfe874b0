// The three scores of a finished benchmark, the log lines that end it, and
// the score lines printed for scripted runs.
#pragma once

#include <cstdio>

namespace core {
struct RunStats;
}

namespace app {

struct Scores {
    float physx = 0.0f; // steps x 0.1
    float graphics = 0.0f; // frames x 0.1
    int global = 0; // preset run: the frame count; otherwise physx + graphics
};

// In single precision, as the published scores were always computed.
Scores computeScores(unsigned totalFrames, unsigned totalSteps, bool presetRun);

// Ends a benchmark in the statistics: copies the final rates, sets
// runFinished, computes and stores the scores and logs the totals and the
// scores in their fixed order.
void finishBenchmark(core::RunStats& stats, bool presetRun);

// "Cascadium PhysX score: N", "Cascadium GraphX score: N" and "Cascadium
// global score: N", one line each.
void printScores(std::FILE* out, const core::RunStats& stats);

} // namespace app
