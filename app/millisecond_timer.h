// MillisecondTimer: milliseconds since reset from the high-resolution
// counter, kept in step with the millisecond tick count. When the two
// disagree by more than 100 ms the counter leapt, and its start is moved so
// the reading follows the tick count again, but never so far that a reading
// falls below the previous one.
#pragma once

#include "platform/clocks.h"

#include <cstdint>

namespace app {

class MillisecondTimer {
public:
    explicit MillisecondTimer(platform::Clocks& clocks = platform::systemClocks());

    void reset();
    // Milliseconds since reset, wrapping at 2^32.
    std::uint32_t elapsedMs();

private:
    platform::Clocks& clocks_;
    std::int64_t startCounter_ = 0;
    std::int64_t frequency_ = 1;
    std::uint32_t startTick_ = 0;
    std::int64_t lastTicks_ = 0;
    int callCount_ = 0;
};

} // namespace app
