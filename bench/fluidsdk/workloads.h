// The fluid benchmark's workloads, shared with the fluid SDK's tests: the demo's own scenes
// (built from the demo scene description) and a settling pool in a closed basin. A workload owns
// its scenes' write buffers and steps every scene by 0.02 s in one of three stepping modes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fluidsdk/fluid_sdk.h"

enum class SteppingMode {
    Workers,          // one thread steps all scenes; asynchronous scenes on the worker pool
    ThreadPerScene,   // one thread per scene
    SingleThreaded,   // the calling thread does all the work
};

const char* steppingModeName(SteppingMode mode);
// The scene flags each mode creates its scenes with.
NxU32 steppingModeFlags(SteppingMode mode);

struct FluidBuffers {
    explicit FluidBuffers(NxU32 maxParticles);
    NxParticleData writeData();
    NxU32 count = 0;
    std::vector<float> positions, velocities, lifetimes, densities;
    std::vector<NxU32> ids;
};

class Workload {
public:
    // The demo's default physics: sceneCount CPU scenes, one fluid and emitter each.
    static std::unique_ptr<Workload> demo(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount);
    // sceneCount basins, each with a width x layers x width block at rest spacing.
    static std::unique_ptr<Workload> pool(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount, unsigned width,
                                          unsigned layers);
    ~Workload();
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    // Advances every scene by steps x 0.02 s; false when a scene fails to step.
    bool step(unsigned steps);
    unsigned threadsUsed() const;
    std::size_t particles() const;
    double averageNeighbours() const;
    // Mean density of the live particles (kg/m^3).
    double averageDensity() const;
    // FNV-1a over every particle's position, velocity, lifetime, density and id.
    std::uint64_t stateHash() const;
    const std::vector<NxScene*>& scenes() const { return scenes_; }
    const FluidBuffers& buffers(std::size_t scene) const { return *buffers_[scene]; }
    bool valid() const { return valid_; }

private:
    Workload(NxPhysicsSDK& sdk, SteppingMode mode) : sdk_(sdk), mode_(mode) {}
    bool stepScene(NxScene& scene);

    NxPhysicsSDK& sdk_;
    SteppingMode mode_;
    bool valid_ = true;
    std::vector<NxScene*> scenes_;
    std::vector<std::unique_ptr<FluidBuffers>> buffers_;
};
