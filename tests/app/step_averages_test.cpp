// Step averages over the physics scenes' counters.
#include "app/step_averages.h"

#include <gtest/gtest.h>
#include <vector>

// Null slots add no steps but still count in the divisor, so 121 steps over three slots average 40
// by integer division.
TEST(StepAverages, AverageOverAllSlotsWithNullSlotsAddingNothing)
{
    SceneStepCounters a, b;
    a.stepsSinceSample = 61;
    b.stepsSinceSample = 60;
    a.totalSteps = 1000;
    b.totalSteps = 999;
    const std::vector<SceneStepCounters*> scenes { &a, nullptr, &b };
    EXPECT_EQ(averageStepsPerSecond(scenes, false), 40u); // 121 / 3
    EXPECT_EQ(a.stepsSinceSample.load(), 61u);
    EXPECT_EQ(averageTotalSteps(scenes), 666u); // 1999 / 3
    // The counters still hold 121, so this call gives 40 again and then zeroes every live slot;
    // the next call finds nothing left.
    EXPECT_EQ(averageStepsPerSecond(scenes, true), 40u);
    EXPECT_EQ(a.stepsSinceSample.load(), 0u);
    EXPECT_EQ(b.stepsSinceSample.load(), 0u);
    EXPECT_EQ(averageStepsPerSecond(scenes, true), 0u);
}

// An empty list gives 0 instead of dividing by zero.
TEST(StepAverages, NoScenesGiveZero)
{
    const std::vector<SceneStepCounters*> none;
    EXPECT_EQ(averageStepsPerSecond(none, true), 0u);
    EXPECT_EQ(averageTotalSteps(none), 0u);
}
