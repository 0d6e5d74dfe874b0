// Overlay line selection, texts, positions and colours.
#include "app/overlay_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// rfind from position 0 is a prefix test; the pointer returned points into lines and is valid only
// while that vector lives.
const app::OverlayLine* findLine(const std::vector<app::OverlayLine>& lines, const std::string& start)
{
    auto it = std::find_if(lines.begin(), lines.end(), [&](const app::OverlayLine& l) { return l.text.rfind(start, 0) == 0; });
    return it == lines.end() ? nullptr : &*it;
}

// A benchmark snapshot before warm-up, with 54000 of 108000 expected particles so far, which shows
// as 50%.
app::OverlaySnapshot benchmark()
{
    app::OverlaySnapshot s;
    s.runMode = core::RunMode::Benchmark;
    s.width = 800;
    s.height = 600;
    s.clientWidth = 800;
    s.durationMs = 60000;
    s.expectedParticleCount = 108000;
    s.particleTotal = 54000;
    s.renderer = "llvmpipe";
    s.vendorId = 0x10de;
    s.deviceId = 0x1c82;
    s.currentFps = 42;
    return s;
}

TEST(OverlayLines, BenchmarkBeforeWarmUpShowsInitialisationNotStatistics)
{
    app::OverlaySnapshot s = benchmark();
    auto lines = app::overlayLines(s);
    ASSERT_GE(lines.size(), 4u);
    // Before warm-up the header sits at y 10, with the initialisation line at 25 and the particle
    // line at 45.
    EXPECT_EQ(lines[0].text, "Cascadium v1.4.0 - Benchmarking, 800x600 - 42 FPS");
    EXPECT_EQ(lines[0].y, 10);
    EXPECT_EQ(lines[1].text, "Fluid initialization: 50%...");
    EXPECT_EQ(lines[1].y, 25);
    EXPECT_EQ(lines[1].colour, (app::OverlayColour {1, 0.5f, 0.5f}));
    EXPECT_EQ(lines[2].text, "PhysX CPU - Particles=54000");
    EXPECT_EQ(lines[2].y, 45);
    EXPECT_EQ(findLine(lines, "GraphX FPS"), nullptr);
    EXPECT_EQ(findLine(lines, "- F1"), nullptr) << "no help in a benchmark";
    EXPECT_NE(findLine(lines, "Renderer:llvmpipe (10DE-1C82) - MSAA:0X"), nullptr);

    // One particle over the expected count switches the line from a percentage to WARMING-UP.
    s.particleTotal = 108001;
    EXPECT_NE(findLine(app::overlayLines(s), "WARMING-UP..."), nullptr);
    s.expectedParticleCount = 0;
    s.particleTotal = 0;
    EXPECT_NE(findLine(app::overlayLines(s), "WARMING-UP..."), nullptr) << "nothing expected counts as filled";
}

TEST(OverlayLines, BenchmarkAfterWarmUpShowsStatisticsAndPercentage)
{
    app::OverlaySnapshot s = benchmark();
    s.benchmarkStarted = true;
    // 3723999 ms is 3723 s, which is 1 h 2 min 3 s; the 999 ms left over do not round the time up.
    s.elapsedMs = 3723000 + 999; // 1 h 2 min 3 s
    s.durationMs = 7446000;
    s.totalFrames = 100;
    s.totalSteps = 200;
    s.minFps = 1, s.maxFps = 2, s.avgFps = 3;
    s.minSps = 4, s.maxSps = 5, s.avgSps = 6, s.currentSps = 7;
    auto lines = app::overlayLines(s);
    EXPECT_EQ(lines[0].y, 40);
    EXPECT_EQ(findLine(lines, "Fluid"), nullptr);
    const app::OverlayLine* fps = findLine(lines, "GraphX FPS");
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->text, "GraphX FPS: min=1, max=2, avg=3, cur:42");
    EXPECT_EQ(fps->colour, (app::OverlayColour {1, 1, 0.5f}));
    EXPECT_NE(findLine(lines, "PhysX SPS: min=4, max=5, avg=6, cur:7"), nullptr);
    EXPECT_NE(findLine(lines, "Frames=100, simulations=200, time=01:02:03"), nullptr);
    // 3723999 of 7446000 ms is just over 50%, so the percentage shows 50.
    const app::OverlayLine* percent = findLine(lines, "50 %");
    ASSERT_NE(percent, nullptr);
    // The percentage has its own fixed position, which is not the same as the position of the
    // left-hand lines.
    EXPECT_EQ(percent->x, 390);
    EXPECT_EQ(percent->y, 20);
}

TEST(OverlayLines, StabilityTestShowsStatisticsHelpAndThreads)
{
    app::OverlaySnapshot s;
    s.runMode = core::RunMode::StabilityTest;
    s.mainThreadId = 11;
    s.renderThreadId = 12;
    s.sceneThreadIds = {21, 22};
    auto lines = app::overlayLines(s);
    // A default snapshot gives size 0x0 and 0 FPS, and in a stability test the statistics appear
    // with no warm-up line.
    EXPECT_EQ(lines[0].text, "Cascadium v1.4.0 - Stability test, 0x0 - 0 FPS");
    EXPECT_EQ(findLine(lines, "Fluid"), nullptr);
    EXPECT_NE(findLine(lines, "GraphX FPS"), nullptr);
    // With help hidden, the help hint is the last line and none of the key lines are shown.
    EXPECT_EQ(lines.back().text, "- F1: toggle help");
    EXPECT_EQ(findLine(lines, "- P:"), nullptr);

    s.helpShown = true;
    s.physxPaused = true;
    lines = app::overlayLines(s);
    EXPECT_NE(findLine(lines, "- P: toggle PhysX simulation (status: pause)"), nullptr);
    EXPECT_NE(findLine(lines, "    + main app: 11"), nullptr);
    EXPECT_EQ(lines[lines.size() - 2].text, "    + PhysX thread: 21");
    EXPECT_EQ(lines.back().text, "    + PhysX thread: 22");
    // Thread lines are 15 pixels apart, and the scene thread ids are listed in order at the end.
    EXPECT_EQ(lines.back().y - lines[lines.size() - 2].y, 15);

    // A set PhysX thread id replaces the list of scene threads; with single-threaded PhysX the
    // render thread is listed instead.
    s.physxThreadId = 30;
    lines = app::overlayLines(s);
    EXPECT_EQ(lines.back().text, "    + PhysX thread: 30");
    s.multithreadedPhysx = false;
    EXPECT_EQ(app::overlayLines(s).back().text, "    + render thread: 12");
}

TEST(OverlayLines, PresetRunHidesGpuzAndMsaa)
{
    app::OverlaySnapshot s = benchmark();
    s.benchmarkStarted = true;
    s.presetRun = true;
    s.gpuzAvailable = true;
    s.gpuzPower = 100;
    auto lines = app::overlayLines(s);
    // A preset run shortens the labels: FPS without "GraphX", frames without simulations, and no
    // MSAA after the renderer.
    EXPECT_NE(findLine(lines, "FPS: min="), nullptr);
    EXPECT_NE(findLine(lines, "Frames=0, time=00:00:00"), nullptr);
    EXPECT_NE(findLine(lines, "Renderer:llvmpipe (10DE-1C82)"), nullptr);
    EXPECT_EQ(findLine(lines, "Renderer:llvmpipe (10DE-1C82) - MSAA"), nullptr);
    // GPU-Z stays hidden in a preset run even though it is available and has a power value.
    EXPECT_EQ(findLine(lines, "GPU-Z"), nullptr);
}

TEST(OverlayLines, CrashBannerTurnsFollowingLinesWhite)
{
    app::OverlaySnapshot s;
    s.hardwareCrash = true;
    auto lines = app::overlayLines(s);
    const app::OverlayLine* banner = findLine(lines, "<<<<");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->colour, (app::OverlayColour {1, 0.2f, 0.2f}));
    // After the crash banner, the lines that follow lose their own colours and are drawn white.
    EXPECT_EQ(findLine(lines, "GraphX FPS")->colour, (app::OverlayColour {1, 1, 1}));
    EXPECT_EQ(findLine(lines, "Renderer:")->colour, (app::OverlayColour {1, 1, 1}));
}

TEST(OverlayLines, GpuzLineVariants)
{
    app::OverlaySnapshot s;
    s.gpuzAvailable = true;
    // Clocks and temperature are cut, not rounded, so 1500.9 shows as 1500 and 65.7 as 65.
    s.gpuzCoreClock = 1500.9f;
    s.gpuzMemoryClock = 3500;
    s.gpuzTemperature = 65.7f;
    EXPECT_NE(findLine(app::overlayLines(s),
                  "GPU-Z: core:1500MHz, mem:3500MHz - GPU temp:65\xB0"
                  "C"),
        nullptr);
    // A set power value changes the separator after the memory clock to a comma and adds the power
    // clause, with power cut to 120 and voltage and current shown with three decimals.
    s.gpuzPower = 120.5f;
    s.gpuzVoltage = 1.05f;
    s.gpuzCurrent = 114.76f;
    const auto lines = app::overlayLines(s);
    const app::OverlayLine* line = findLine(lines, "GPU-Z");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text,
        "GPU-Z: core:1500MHz, mem:3500MHz, GPU temp:65\xB0"
        "C - GPU power draw:120W (VDDC:1.050V, VDDC current:114.760A))");
    EXPECT_EQ(line->colour, (app::OverlayColour {0.9f, 0.9f, 0.4f}));
    s.gpuzAvailable = false;
    EXPECT_EQ(findLine(app::overlayLines(s), "GPU-Z"), nullptr);
}

TEST(OverlayLines, PerGpuLinesAndMonitoringToggle)
{
    app::OverlaySnapshot s;
    monitor::GpuRecord gpu;
    gpu.name = "GeForce GTX 1050 Ti";
    gpu.coreClock = 1290;
    gpu.memoryClock = 3504;
    gpu.temperature = 48.9f;
    gpu.voltage = 0.85f;
    gpu.fanPercent = 30;
    gpu.fanRpm = 1200;
    gpu.gpuLoad = -1;
    gpu.memoryLoad = -1;
    s.gpus = {gpu};
    auto lines = app::overlayLines(s);
    // The GPU name line starts at x 10, and its detail lines are indented to x 50.
    const app::OverlayLine* name = findLine(lines, "GPU 1 - GeForce GTX 1050 Ti");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 10);
    const app::OverlayLine* clocks = findLine(lines,
        "core:1290MHz, mem:3504MHz, temp:48\xB0"
        "C");
    ASSERT_NE(clocks, nullptr);
    EXPECT_EQ(clocks->x, 50);
    EXPECT_NE(findLine(lines, "VDDC:0.850V, fan speed:30% (1200RPM)"), nullptr);
    // When both load values are -1, the whole load line is left out.
    EXPECT_EQ(findLine(lines, "GPU load"), nullptr) << "both loads unknown";

    // Hiding GPU monitoring hides these lines only outside a benchmark.
    s.gpuMonitoringShown = false;
    EXPECT_EQ(findLine(app::overlayLines(s), "GPU 1"), nullptr);
    s.runMode = core::RunMode::Benchmark;
    EXPECT_NE(findLine(app::overlayLines(s), "GPU 1"), nullptr) << "a benchmark always shows its GPUs";
}

TEST(OverlayLines, TopOffsetMovesEveryLineButThePercentage)
{
    app::OverlaySnapshot s = benchmark();
    s.benchmarkStarted = true;
    const auto plain = app::overlayLines(s);
    s.topLeftOffset = 100;
    const auto moved = app::overlayLines(s);
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // With the benchmark started and no time elapsed, the percentage line reads "0 %"; it is
        // the one line the offset does not move.
        const int shift = plain[i].text == "0 %" ? 0 : 100;
        EXPECT_EQ(moved[i].y - plain[i].y, shift) << plain[i].text;
    }
}

} // namespace

TEST(GpuTemperatureFilter, SpikesAreRejected)
{
    monitor::GpuRecord gpu;
    // The first reading of 60 is accepted, so no spike is returned.
    EXPECT_FALSE(monitor::applyTemperatureReading(gpu, 60, true, 20).has_value());
    // 85 is 25 above the 60 already accepted, which is over the threshold of 20, so the jump is
    // returned and the stored temperature stays 60.
    const auto spike = monitor::applyTemperatureReading(gpu, 85, true, 20);
    ASSERT_TRUE(spike.has_value());
    EXPECT_FLOAT_EQ(*spike, 25.0f);
    EXPECT_FLOAT_EQ(gpu.temperature, 60);
    EXPECT_FALSE(monitor::applyTemperatureReading(gpu, 61, true, 20).has_value());
    EXPECT_FLOAT_EQ(gpu.temperature, 61);
    // A reading within the threshold updates both the current and the maximum temperature.
    EXPECT_FLOAT_EQ(gpu.maxTemperature, 61);
}

TEST(GpuTemperatureFilter, ZeroFirstReadingBecomesTheReference)
{
    monitor::GpuRecord gpu;
    // The first reading of 0 becomes the reference, so every later 50 is 50 away from it and is
    // rejected as a spike.
    monitor::applyTemperatureReading(gpu, 0, true, 20);
    for (int second = 0; second < 3; ++second) {
        EXPECT_TRUE(monitor::applyTemperatureReading(gpu, 50, true, 20).has_value());
        EXPECT_FLOAT_EQ(gpu.temperature, 0);
    }
    // With the filter off, the 50 is taken directly and recorded as the last raw reading as well.
    EXPECT_FALSE(monitor::applyTemperatureReading(gpu, 50, false, 20).has_value());
    EXPECT_FLOAT_EQ(gpu.temperature, 50);
    EXPECT_FLOAT_EQ(gpu.lastRawTemperature, 50);
}
