// The auto-reset event: one set lets one wait through.
#include "platform/auto_reset_event.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(AutoResetEvent, SetBeforeWaitIsKeptForOneWaitOnly)
{
    platform::AutoResetEvent event;
    event.set();
    event.set(); // not counted: the event is simply set
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(10));
}

TEST(AutoResetEvent, EachSetReleasesOneOfTwoWaiters)
{
    platform::AutoResetEvent event;
    platform::AutoResetEvent released;
    std::atomic<int> through {0};
    auto waiter = [&] {
        event.wait();
        through.fetch_add(1);
        released.set();
    };
    std::thread first(waiter), second(waiter);
    event.set();
    released.wait();
    EXPECT_EQ(through.load(), 1);
    event.set();
    released.wait();
    first.join();
    second.join();
    EXPECT_EQ(through.load(), 2);
}
