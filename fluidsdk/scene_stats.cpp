// Scene statistics: names, current values and maxima.
#include "fluidsdk/scene_stats.h"

#include <algorithm>
#include <climits>

namespace fluidsdk {

namespace {

// The order must match SceneStat, because the enum value indexes this table.
constexpr const char* kNames[kStatCount] = {
    "NumParticles",
    "NumNeighbourPairs",
    "NumParticlesEmitted",
    "NumParticlesRemoved",
    "NumParticlesLost",
    "StepTimeMicroseconds",
    "NumSteps",
    "NumFluids",
    "NumActors",
    "NumAwakeBodies",
    "MemoryKilobytes",
};

} // namespace

SceneStats::SceneStats()
    : table_ {}
    , stats_ {kStatCount, table_}
{
    for (int i = 0; i < kStatCount; ++i) {
        current_[i] = 0;
        maximum_[i] = 0;
        // Every entry starts at zero with parent -1, and the loop below then files the particle
        // details under the particle total.
        table_[i] = {0, 0, kNames[i], -1};
    }
    // Particle counts belong under the particle total.
    for (SceneStat child : {kStatNeighbourPairs, kStatParticlesEmitted, kStatParticlesRemoved, kStatParticlesLost})
        table_[child].parent = kStatParticles;
}

void SceneStats::set(SceneStat stat, long long value)
{
    // Values outside the 32-bit range saturate instead of wrapping.
    const NxI32 v = static_cast<NxI32>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    current_[stat].store(v, std::memory_order_relaxed);
    NxI32 seen = maximum_[stat].load(std::memory_order_relaxed);
    // The loop retries with the refreshed value until it stores v or sees one at least as large,
    // so the maximum never decreases.
    while (v > seen && !maximum_[stat].compare_exchange_weak(seen, v, std::memory_order_relaxed)) { }
}

const NxSceneStats2* SceneStats::snapshot() const
{
    // The lock serialises snapshots writing the shared table. Every call returns the same table,
    // so a later snapshot overwrites what earlier callers hold.
    std::lock_guard lock(snapshotMutex_);
    for (int i = 0; i < kStatCount; ++i) {
        table_[i].curValue = current_[i].load(std::memory_order_relaxed);
        table_[i].maxValue = maximum_[i].load(std::memory_order_relaxed);
    }
    return &stats_;
}

} // namespace fluidsdk
