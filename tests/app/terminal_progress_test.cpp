// The progress line's texts by phase, and how often each kind of output shows it.
#include "app/terminal_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(ProgressLine, SaysThePhase)
{
    // The fields in order are run mode, warm-up flag, fill percent, elapsed and run length in ms,
    // FPS and SPS. A full fluid reads as settling, and a stability test shows only its elapsed
    // time even with the warm-up flag set.
    const struct {
        app::RunProgress progress;
        const char* line;
    } cases[] = {
        {{core::RunMode::Benchmark, true, 42, 0, 60000, 0, 0}, "Cascadium: warm-up, fluid filled 42%"},
        {{core::RunMode::Benchmark, true, 100, 0, 60000, 0, 0}, "Cascadium: warm-up, fluid filled, settling"},
        {{core::RunMode::Benchmark, false, 100, 12345, 60000, 57, 120}, "Cascadium: benchmark 12.3 s of 60.0 s, 57 FPS, 120 SPS"},
        {{core::RunMode::StabilityTest, true, 10, 3000, 60000, 30, 40}, "Cascadium: stability test 3.0 s, 30 FPS, 40 SPS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::progressLine(c.progress), c.line);
}

// This rewinds and reads the file to its end, so a test sees every byte written, carriage returns
// included.
std::string written(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// A benchmark past its warm-up with fixed FPS and SPS, so only the elapsed time changes its text.
app::RunProgress benchmarkAt(std::uint32_t elapsedMs) { return {core::RunMode::Benchmark, false, 100, elapsedMs, 60000, 9, 8}; }

// Each shown line starts with a carriage return. An update 100 ms after the last shown one is
// dropped, one 300 ms later shows, and finish ends the line with a single newline.
TEST(TerminalProgress, OnATerminalTheLineIsRewrittenAFewTimesASecond)
{
    std::FILE* file = std::tmpfile();
    app::TerminalProgress progress(file, true);
    progress.update({core::RunMode::Benchmark, true, 5, 0, 60000, 0, 0}, 1000);
    progress.update({core::RunMode::Benchmark, true, 6, 0, 60000, 0, 0}, 1100); // too soon
    progress.update(benchmarkAt(300), 1300); // a new phase
    progress.update(benchmarkAt(400), 1400); // too soon
    progress.update(benchmarkAt(600), 1600);
    progress.finish();
    const std::string warmUp = "Cascadium: warm-up, fluid filled 5%";
    const std::string benchmark = "Cascadium: benchmark 0.3 s of 60.0 s, 9 FPS, 8 SPS";
    const std::string later = "Cascadium: benchmark 0.6 s of 60.0 s, 9 FPS, 8 SPS";
    ASSERT_LT(warmUp.size(), benchmark.size()) << "nothing to cover";
    EXPECT_EQ(written(file), "\r" + warmUp + "\r" + benchmark + "\r" + later + "\n");
    std::fclose(file);
}

TEST(TerminalProgress, ShorterLineCoversTheLongerOne)
{
    std::FILE* file = std::tmpfile();
    app::TerminalProgress progress(file, true);
    progress.update(benchmarkAt(300), 0);
    // The warm-up line is shorter than the benchmark line before it, so spaces pad it to the old
    // length and no tail stays on screen; without finish there is no closing newline.
    progress.update({core::RunMode::Benchmark, true, 5, 0, 60000, 0, 0}, 500);
    const std::string longer = "Cascadium: benchmark 0.3 s of 60.0 s, 9 FPS, 8 SPS";
    const std::string shorter = "Cascadium: warm-up, fluid filled 5%";
    EXPECT_EQ(written(file), "\r" + longer + "\r" + shorter + std::string(longer.size() - shorter.size(), ' '));
    std::fclose(file);
}

// Off a terminal there are no carriage returns. Of the updates every 250 ms up to 10 s, only those
// at 0, 5 and 10 s print, each with its own newline, and finish adds nothing.
TEST(TerminalProgress, ElsewhereAPlainLineEveryFiveSeconds)
{
    std::FILE* file = std::tmpfile();
    app::TerminalProgress progress(file, false);
    for (std::uint32_t ms = 0; ms <= 10000; ms += 250)
        progress.update(benchmarkAt(ms), ms);
    progress.finish();
    EXPECT_EQ(written(file),
        "Cascadium: benchmark 0.0 s of 60.0 s, 9 FPS, 8 SPS\n"
        "Cascadium: benchmark 5.0 s of 60.0 s, 9 FPS, 8 SPS\n"
        "Cascadium: benchmark 10.0 s of 60.0 s, 9 FPS, 8 SPS\n");
    std::fclose(file);
}

TEST(TerminalProgress, TheEndOfTheWarmUpShowsAtOnce)
{
    std::FILE* file = std::tmpfile();
    app::TerminalProgress progress(file, false);
    progress.update({core::RunMode::Benchmark, true, 100, 0, 60000, 0, 0}, 0);
    // The phase change prints at 1 s, well under five seconds after the last line, while the next
    // update at 2 s stays quiet.
    progress.update(benchmarkAt(0), 1000);
    progress.update(benchmarkAt(1000), 2000);
    EXPECT_EQ(written(file),
        "Cascadium: warm-up, fluid filled, settling\n"
        "Cascadium: benchmark 0.0 s of 60.0 s, 9 FPS, 8 SPS\n");
    std::fclose(file);
}

} // namespace
