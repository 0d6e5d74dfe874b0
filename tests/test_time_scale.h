// How much longer than usual the tests wait for something to happen (a
// program to show its window or end, a frame, a file): a sanitizer build runs
// several times slower. CASCADIUM_TEST_TIME_SCALE (a number, at least 1,
// default 1) multiplies the waits that go through scaledWait; what the tests
// assert stays the same.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdlib>

inline double testTimeScale()
{
    static const double scale = [] {
        const char* text = std::getenv("CASCADIUM_TEST_TIME_SCALE");
        const double value = text ? std::atof(text) : 1.0;
        return value > 1.0 ? value : 1.0;
    }();
    return scale;
}

// count (seconds, or rounds of a polling loop) stretched by the time scale.
inline int scaledWait(int count) { return static_cast<int>(std::ceil(count * testTimeScale())); }

template <class Rep, class Period> std::chrono::milliseconds scaledWait(std::chrono::duration<Rep, Period> wait)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(wait * testTimeScale());
}
