// Scores of a benchmark and its closing log lines.
#include "app/scores.h"

#include "core/run_stats.h"
#include "engine/trace_mgr.h"

namespace app {

// 3000 frames and 5000 steps give graphics 300.0, physx 500.0 and global 800; in a preset run
// global is the frame count, 3000. The cast to int drops any fraction.
Scores computeScores(unsigned totalFrames, unsigned totalSteps, bool presetRun)
{
    Scores scores;
    scores.graphics = static_cast<float>(totalFrames) * 0.1f;
    scores.physx = static_cast<float>(totalSteps) * 0.1f;
    const float global = presetRun ? static_cast<float>(totalFrames) : scores.physx + scores.graphics;
    scores.global = static_cast<int>(global);
    return scores;
}

// The runFinished set here is what the render thread passes on to the results recording.
void finishBenchmark(core::RunStats& s, bool presetRun)
{
    // The final rates are copies of the running min, max and average, taken at the end.
    s.finalMaxFps = s.maxFps;
    s.runFinished = true;
    s.finalMinFps = s.minFps;
    s.finalAvgFps = s.avgFps;

    Murvane_nsp::mvTraceMgr* trace = Murvane_nsp::mvTraceMgr::getInstance();
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- Total number of PhysX simulations: %d", static_cast<int>(s.totalSteps));
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- Total number of GraphX frames: %d", static_cast<int>(s.totalFrames));
    s.finalAvgSps = s.avgSps;
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- PhysX Avg SPS (Simulations Per Second): %d", s.avgSps);
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- GraphX Avg FPS (Frames Per Second): %d", s.avgFps);

    const Scores scores = computeScores(s.totalFrames, s.totalSteps, presetRun);
    s.physxScore = scores.physx;
    s.graphicsScore = scores.graphics;
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- PhysX score: %d points", static_cast<int>(scores.physx));
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- GraphX score: %d points", static_cast<int>(scores.graphics));
    s.globalScore = scores.global;
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "- Cascadium global score: %d points", scores.global);
}

// Float scores are cut to integers as in the log lines; the flush hands the lines to a reader
// before the process goes on.
void printScores(std::FILE* out, const core::RunStats& s)
{
    std::fprintf(out, "Cascadium PhysX score: %d\n", static_cast<int>(s.physxScore));
    std::fprintf(out, "Cascadium GraphX score: %d\n", static_cast<int>(s.graphicsScore));
    std::fprintf(out, "Cascadium global score: %d\n", s.globalScore);
    std::fflush(out);
}

} // namespace app
