// Auto-reset events: one signal releases one wait, and is kept until then.
#include "platform/auto_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

TEST(AutoResetEvent, SignalIsKeptUntilOneWaitTakesIt)
{
    platform::AutoResetEvent event;
    event.signal();
    event.signal(); // a second signal before a wait is not counted twice
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_FALSE(event.waitFor(10ms));
}

TEST(AutoResetEvent, TokenPassesBetweenTwoThreads)
{
    platform::AutoResetEvent go, done;
    std::atomic<int> steps = 0;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            go.wait();
            steps.fetch_add(1, std::memory_order_relaxed);
            done.signal();
        }
    });
    for (int i = 0; i < 1000; ++i) {
        go.signal();
        done.wait();
        EXPECT_EQ(steps.load(std::memory_order_relaxed), i + 1);
    }
    worker.join();
}
