// A scene's named statistics: written by the stepping thread, read at any time by any thread.
#pragma once

#include <atomic>
#include <mutex>

#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

enum SceneStat {
    kStatParticles,
    kStatNeighbourPairs,
    kStatParticlesEmitted,
    kStatParticlesRemoved,
    kStatParticlesLost,
    kStatStepMicroseconds,
    kStatSteps,
    kStatFluids,
    kStatActors,
    kStatAwakeBodies,
    kStatMemoryKilobytes,
    kStatCount
};

class SceneStats {
public:
    SceneStats();
    void set(SceneStat stat, long long value);
    // Copies the counters into the table handed out by getStats2.
    const NxSceneStats2* snapshot() const;

private:
    std::atomic<NxI32> current_[kStatCount];
    std::atomic<NxI32> maximum_[kStatCount];
    mutable std::mutex snapshotMutex_;
    mutable NxSceneStatistic table_[kStatCount];
    mutable NxSceneStats2 stats_;
};

} // namespace fluidsdk
