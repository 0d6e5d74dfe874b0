// The system clocks behind Clocks, both read from CLOCK_MONOTONIC.
#include "platform/clocks.h"

#include <ctime>

namespace platform {

namespace {

std::int64_t monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are scaled to nanoseconds in 64 bits; for example, 3 s and 500 ns give 3000000500.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class SystemClocks final : public Clocks {
public:
    std::int64_t counter() override { return monotonicNanoseconds(); }
    std::int64_t counterFrequency() override { return 1000000000; }
    // Nanoseconds divided by 1000000 give milliseconds; the 32-bit cast wraps after 2^32 ms, about
    // 49.7 days.
    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(monotonicNanoseconds() / 1000000); }
};

} // namespace

Clocks& systemClocks()
{
    static SystemClocks clocks;
    return clocks;
}

} // namespace platform
