// The millisecond timer with its leap correction.
#include "app/millisecond_timer.h"

#include <algorithm>

namespace app {

namespace {
// Calls between two readings of the counter frequency.
constexpr int kFrequencyReadInterval = 200;
// Largest disagreement (ms) between counter and tick count taken as jitter.
constexpr std::int32_t kLeapThresholdMs = 100;
} // namespace

MillisecondTimer::MillisecondTimer(platform::Clocks& clocks)
    : clocks_(clocks)
{
    reset();
}

void MillisecondTimer::reset()
{
    frequency_ = clocks_.counterFrequency();
    startCounter_ = clocks_.counter();
    startTick_ = clocks_.tickCount();
    lastTicks_ = 0;
    callCount_ = 0;
}

std::uint32_t MillisecondTimer::elapsedMs()
{
    const std::int64_t counter = clocks_.counter();
    if (++callCount_ == kFrequencyReadInterval) {
        callCount_ = 0;
        frequency_ = clocks_.counterFrequency();
    }
    std::int64_t ticks = counter - startCounter_;
    std::int64_t ms = ticks * 1000 / frequency_;

    const auto check = static_cast<std::int32_t>(startTick_ + static_cast<std::uint32_t>(ms) - clocks_.tickCount());
    if (check < -kLeapThresholdMs || check > kLeapThresholdMs) {
        const std::int64_t adjust = std::min<std::int64_t>(static_cast<std::int64_t>(check) * frequency_ / 1000, ticks - lastTicks_);
        startCounter_ += adjust;
        ticks -= adjust;
        ms = ticks * 1000 / frequency_;
    }
    lastTicks_ = ticks;
    return static_cast<std::uint32_t>(ms);
}

} // namespace app
