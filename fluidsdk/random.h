// The emitters' seeded random numbers: a small, fast generator with a fixed sequence per seed.
#pragma once

#include <cstdint>

namespace fluidsdk {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed)
        : state_(seed)
    { }
    // splitmix64
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    float symmetric() { return static_cast<float>(next() >> 40) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

private:
    std::uint64_t state_;
};

} // namespace fluidsdk
