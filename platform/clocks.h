// The two clocks of the millisecond timer: a high-resolution counter and a
// millisecond tick count. Timing code takes a Clocks so tests can drive it.
#pragma once

#include <cstdint>

namespace platform {

class Clocks {
public:
    virtual ~Clocks() = default;
    // Counter ticks since an arbitrary start.
    virtual std::int64_t counter() = 0;
    // Counter ticks per second.
    virtual std::int64_t counterFrequency() = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t tickCount() = 0;
};

// Both clocks on CLOCK_MONOTONIC: nanoseconds and milliseconds.
Clocks& systemClocks();

} // namespace platform
