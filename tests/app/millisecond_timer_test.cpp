// The millisecond timer against clocks the test drives.
#include "app/millisecond_timer.h"
#include "fake_clocks.h"

#include <gtest/gtest.h>

TEST(MillisecondTimer, FollowsTheCounterWhileTheClocksAgree)
{
    FakeClocks clocks;
    clocks.ticks = 4000000000u; // close to the tick count's wrap
    app::MillisecondTimer timer(clocks);
    EXPECT_EQ(timer.elapsedMs(), 0u);
    clocks.advanceMs(1500);
    EXPECT_EQ(timer.elapsedMs(), 1500u);
    // Up to 100 ms of disagreement is jitter, not a leap.
    clocks.counterTicks += 100 * 1000;
    EXPECT_EQ(timer.elapsedMs(), 1600u);
}

TEST(MillisecondTimer, ForwardLeapOfTheCounterIsTakenOut)
{
    FakeClocks clocks;
    app::MillisecondTimer timer(clocks);
    clocks.advanceMs(1000);
    EXPECT_EQ(timer.elapsedMs(), 1000u);
    clocks.counterTicks += 5000 * 1000; // the counter leaps 5 s ahead
    clocks.advanceMs(20);
    EXPECT_EQ(timer.elapsedMs(), 1020u);
    clocks.advanceMs(20);
    EXPECT_EQ(timer.elapsedMs(), 1040u) << "later readings follow the moved start";
}

TEST(MillisecondTimer, ACorrectionNeverTakesAReadingBelowThePreviousOne)
{
    FakeClocks clocks;
    app::MillisecondTimer timer(clocks);
    clocks.advanceMs(1000);
    EXPECT_EQ(timer.elapsedMs(), 1000u);
    clocks.counterTicks += 80 * 1000; // 80 ms ahead: within the jitter allowance
    EXPECT_EQ(timer.elapsedMs(), 1080u);
    clocks.counterTicks += 80 * 1000; // 160 ms ahead: a leap, of which 80 ms were shown already
    EXPECT_EQ(timer.elapsedMs(), 1080u) << "held at the previous reading, not taken back to 1000";
    clocks.advanceMs(10);
    EXPECT_EQ(timer.elapsedMs(), 1090u);
}

TEST(MillisecondTimer, CounterFallingBehindTheTickCountIsCaughtUp)
{
    FakeClocks clocks;
    app::MillisecondTimer timer(clocks);
    clocks.advanceMs(1000);
    EXPECT_EQ(timer.elapsedMs(), 1000u);
    clocks.ticks += 2000; // the counter stood still for 2 s
    EXPECT_EQ(timer.elapsedMs(), 3000u);
}

TEST(MillisecondTimer, FrequencyIsReadAtResetAndEvery200Calls)
{
    FakeClocks clocks;
    app::MillisecondTimer timer(clocks);
    EXPECT_EQ(clocks.frequencyReads, 1);
    for (int i = 0; i < 199; ++i)
        timer.elapsedMs();
    EXPECT_EQ(clocks.frequencyReads, 1);
    timer.elapsedMs();
    EXPECT_EQ(clocks.frequencyReads, 2);
    timer.reset();
    EXPECT_EQ(clocks.frequencyReads, 3);
}
