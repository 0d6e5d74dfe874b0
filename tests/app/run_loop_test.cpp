// The run loop with its clocks, frames and steps driven by the test: one
// loop pass draws one frame of 20 ms (50 FPS) and steps every scene once.
#include "app/run_loop.h"
#include "core/run_stats.h"
#include "fake_clocks.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ScriptedRun final : app::RunHost {
    FakeClocks& clocks;
    core::RunStats& stats;
    unsigned frames = 0; // frames drawn, counted or not
    unsigned warmupFrames = 0; // frames before the warm-up ends
    unsigned stepsThisSecond = 0, steps = 0;
    std::vector<std::string> titles;
    int closeRequests = 0;
    bool quit = false;
    int displayWidth = 1920, displayHeight = 1080;
    std::function<void(ScriptedRun&)> onFrame;

    ScriptedRun(FakeClocks& c, core::RunStats& s)
        : clocks(c)
        , stats(s)
    { }

    void renderFrame(float) override
    {
        ++frames;
        if (frames > warmupFrames) {
            stats.benchmarkStarted = true; // the frame update ends the warm-up
            ++stepsThisSecond;
            ++steps;
        }
        if (onFrame)
            onFrame(*this);
        clocks.advanceMs(20);
    }
    unsigned averageStepsPerSecond(bool reset) override
    {
        const unsigned value = stepsThisSecond;
        if (reset)
            stepsThisSecond = 0;
        return value;
    }
    unsigned averageTotalSteps() override { return steps; }
    float temperatureSample() override { return 55.0f; }
    void setWindowTitle(const std::string& title) override { titles.push_back(title); }
    void requestWindowClose() override { ++closeRequests; }
    bool currentDisplaySize(int& width, int& height) override
    {
        width = displayWidth;
        height = displayHeight;
        return true;
    }
    bool quitRequested() override { return quit; }
};

struct RunLoopTest : ::testing::Test {
    FakeClocks clocks;
    core::RunStats stats;
    app::MillisecondTimer timer {clocks};
    ScriptedRun run {clocks, stats};
    app::RunLoopSettings settings;

    RunLoopTest()
    {
        settings.runMode = core::RunMode::Benchmark;
        settings.durationMs = 60000;
    }

    void runToEnd()
    {
        app::RunLoop loop(run, stats, timer, settings);
        loop.start();
        loop.run();
    }
};

TEST_F(RunLoopTest, SixtySecondsAtFiftyFpsCountTheFramesOfSixtyOneSeconds)
{
    run.warmupFrames = 100; // drawn but not counted
    runToEnd();
    // The first counted second ends in the sample that restarts the run time
    // (51 frames: the pass after the warm-up still saw no time), then 60 s of
    // 50 frames less the pass that found the time up.
    EXPECT_EQ(stats.totalFrames, 3050u);
    EXPECT_EQ(stats.totalSteps, 3050u);
    EXPECT_EQ(run.frames, 100u + 3050u);
    EXPECT_EQ(stats.minFps, 50);
    EXPECT_EQ(stats.maxFps, 51);
    EXPECT_EQ(stats.avgFps, 50); // (51 + 59 x 50) / 60
    EXPECT_EQ(stats.sampleCount, 60);
    EXPECT_EQ(stats.finalMinFps, 50);
    EXPECT_EQ(stats.finalMaxFps, 51);
    EXPECT_EQ(stats.finalAvgFps, 50);
    EXPECT_EQ(stats.finalAvgSps, 50);
    EXPECT_FLOAT_EQ(stats.graphicsScore, 305.0f);
    EXPECT_FLOAT_EQ(stats.physxScore, 305.0f);
    EXPECT_EQ(stats.globalScore, 610);
    EXPECT_TRUE(stats.runFinished);
    EXPECT_FALSE(stats.renderLoopActive);
    EXPECT_EQ(run.closeRequests, 1);
    EXPECT_FLOAT_EQ(stats.startTemperature, 55.0f);
    EXPECT_FLOAT_EQ(stats.endTemperature, 55.0f);
    ASSERT_EQ(run.titles.size(), 60u);
    EXPECT_EQ(run.titles.front(), "Pelkora Cascadium | FPS=51 - Running...");
    EXPECT_EQ(run.titles.back(), "Pelkora Cascadium | FPS=50 - Running...");
}

TEST_F(RunLoopTest, PresetRunScoresItsFrameCount)
{
    settings.presetRun = true;
    runToEnd();
    EXPECT_EQ(stats.globalScore, 3050);
}

// A run that draws nothing counts its steps and no frames: its FPS and
// GraphX score are 0, its global score the PhysX score.
TEST_F(RunLoopTest, PassesThatDrawNothingCountNoFrames)
{
    settings.drawing = false;
    run.warmupFrames = 100;
    runToEnd();
    EXPECT_EQ(stats.totalFrames, 0u);
    EXPECT_EQ(stats.totalSteps, 3050u);
    EXPECT_EQ(stats.maxFps, 0);
    EXPECT_EQ(stats.avgFps, 0);
    EXPECT_EQ(stats.avgSps, 50);
    EXPECT_EQ(stats.sampleCount, 60);
    EXPECT_FLOAT_EQ(stats.graphicsScore, 0.0f);
    EXPECT_FLOAT_EQ(stats.physxScore, 305.0f);
    EXPECT_EQ(stats.globalScore, 305);
    EXPECT_TRUE(stats.runFinished);
    EXPECT_EQ(run.closeRequests, 1);
}

TEST_F(RunLoopTest, KeyRRestartsTheRunTimeAtTheNextSample)
{
    run.onFrame = [this](ScriptedRun& r) {
        if (r.frames == 1000)
            stats.firstSampleTaken = false; // key R on the main thread
    };
    runToEnd();
    // Samples fall on counted frames 51, 101, ... 1001; the one at 1001
    // restarts the run time, which then runs its 60 s again.
    EXPECT_EQ(stats.totalFrames, 1001u + 2999u);
    EXPECT_EQ(stats.minFps, 50);
    EXPECT_EQ(stats.maxFps, 50) << "statistics restarted after the first second";
    EXPECT_EQ(stats.sampleCount, 60);
}

TEST_F(RunLoopTest, StabilityTestCountsFromTheFirstPassAndNeverEndsByItself)
{
    settings.runMode = core::RunMode::StabilityTest;
    run.warmupFrames = 1000000;
    run.onFrame = [](ScriptedRun& r) {
        if (r.frames == 5000)
            r.quit = true;
    };
    runToEnd();
    EXPECT_EQ(stats.totalFrames, 5000u);
    EXPECT_FALSE(stats.runFinished);
    EXPECT_EQ(run.closeRequests, 0);
    EXPECT_EQ(stats.elapsedMs, (5000u - 51) * 20) << "run time restarted by the first sample, on pass 51";
}

TEST_F(RunLoopTest, FullScreenRunsSetNoTitle)
{
    settings.fullscreen = true;
    settings.durationMs = 3000;
    runToEnd();
    EXPECT_TRUE(run.titles.empty());
}

TEST_F(RunLoopTest, QuitBeforeTheFirstPassDrawsNothing)
{
    run.quit = true;
    runToEnd();
    EXPECT_EQ(run.frames, 0u);
    EXPECT_FALSE(stats.renderLoopActive);
}

TEST_F(RunLoopTest, ContestWatchdogClosesAFullScreenBenchmarkWhenTheDisplayModeChanges)
{
    settings.fullscreen = true;
    settings.contestMode = 1;
    settings.width = 1920, settings.height = 1080;
    settings.startDisplayWidth = 1920, settings.startDisplayHeight = 1080;
    run.onFrame = [](ScriptedRun& r) {
        if (r.frames == 100)
            r.displayWidth = 1024; // another program changes the mode
        if (r.frames == 400)
            r.quit = true;
    };
    runToEnd();
    // Checks fall on passes 31, 91, 151, ...: the first after the change is pass 151.
    EXPECT_EQ(run.closeRequests, 2 * 5) << "two mismatches at each of the checks of passes 151 to 391";
}

} // namespace
