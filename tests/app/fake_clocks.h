// Clocks the test moves by hand: a 1 MHz counter and the tick count.
#pragma once

#include "platform/clocks.h"

struct FakeClocks final : platform::Clocks {
    std::int64_t counterTicks = 0;
    std::uint32_t ticks = 0;
    int frequencyReads = 0;

    std::int64_t counter() override { return counterTicks; }
    std::int64_t counterFrequency() override
    {
        ++frequencyReads;
        return 1000000;
    }
    std::uint32_t tickCount() override { return ticks; }

    // Both clocks move on together.
    void advanceMs(std::uint32_t ms)
    {
        counterTicks += static_cast<std::int64_t>(ms) * 1000;
        ticks += ms;
    }
};
