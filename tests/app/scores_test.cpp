// Scores in single precision and the closing lines of a benchmark.
#include "app/scores.h"
#include "core/run_stats.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

TEST(Scores, SinglePrecisionProductsTruncatedTowardZero)
{
    const struct {
        unsigned frames, steps;
        bool preset;
        float graphics, physx;
        int global;
    } table[] = {
        {3050, 3050, false, 305.0f, 305.0f, 610}, {3050, 1234, true, 305.0f, 123.4f, 3050}, // a preset run scores its frame count
        {7, 3, false, 0.7f, 0.3f, 1}, // 0.70000005f + 0.3f is just above 1
        {19, 0, false, 1.9f, 0.0f, 1}, {0, 0, false, 0.0f, 0.0f, 0},
        {16777217, 0, true, 1677721.625f, 0.0f, 16777216}, // the frame count as a float
    };
    for (const auto& row : table) {
        const app::Scores scores = app::computeScores(row.frames, row.steps, row.preset);
        EXPECT_FLOAT_EQ(scores.graphics, row.graphics) << row.frames;
        EXPECT_FLOAT_EQ(scores.physx, row.physx) << row.steps;
        EXPECT_EQ(scores.global, row.global) << row.frames << " " << row.steps;
    }
}

TEST(Scores, PrintedAsThreeLines)
{
    core::RunStats stats;
    stats.physxScore = 123.9f;
    stats.graphicsScore = 305.0f;
    stats.globalScore = 429;
    char buffer[256] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
    app::printScores(out, stats);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer), "Cascadium PhysX score: 123\nCascadium GraphX score: 305\nCascadium global score: 429\n");
}
