// The fluid benchmark's workloads, shared by the benchmark and the tests: the demo's scenes built
// by the program's own scene set-up (createPhysicsScenes), and a settling pool in a closed basin.
// A workload owns its scenes with their fluid buffers and steps every scene by 0.02 s in one of
// the program's stepping modes, on the calling thread (a thread per scene in that mode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/startup_options.h"
#include "fluidsdk/fluid_sdk.h"
#include "physics/physics_world.h"
#include "physics/simulation_threads.h"

namespace physics {

// FNV-1a over every fluid's live particles (count, positions, velocities, lifetimes, densities,
// ids), scene by scene: equal hashes mean bit-identical fluids.
std::uint64_t fluidStateHash(const PhysicsWorld& world);

// Steps of the portable replay that validates a run.
inline constexpr unsigned kValidationSteps = 100;
// The program's scenes for options, built anew in the SDK's portable build and stepped
// kValidationSteps times from empty: their fluidStateHash is the same on every x86-64 processor
// for the same scene settings, whatever the stepping mode and worker count. None when the SDK
// or the scenes cannot be built or stepped.
std::optional<std::uint64_t> portableValidationHash(const core::StartupOptions& options);

class Workload {
public:
    // Sets the stepping mode and sceneCount CPU scenes of one fluid and one emitter each, every
    // emitter getting the default run's share of particles.
    static void setDemoOptions(core::StartupOptions& options, SteppingMode mode, unsigned sceneCount);
    // The scenes the program builds for options, in the mode the options select.
    static std::unique_ptr<Workload> demo(NxPhysicsSDK& sdk, const core::StartupOptions& options);
    static std::unique_ptr<Workload> demo(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount);
    // sceneCount basins, each with a width x layers x width block at rest spacing.
    static std::unique_ptr<Workload> pool(NxPhysicsSDK& sdk, SteppingMode mode, unsigned sceneCount, unsigned width, unsigned layers);
    ~Workload();
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    // Advances every scene by steps x 0.02 s; false when a scene fails to step.
    bool step(unsigned steps);
    // Brings the workload to its steady state. The demo fills its fluids as the program's warm-up
    // counts them (more particles than the expected count) and runs 5 s more; false when a step
    // fails or the fluids are not full after 60 s. The pool settles for 50 steps.
    bool warmUp();
    // Steps taken by step and warmUp so far.
    unsigned stepsTaken() const { return stepsTaken_; }

    SteppingMode mode() const { return mode_; }
    std::size_t particles() const;
    // Neighbour pairs per particle of the last step, from the scenes' statistics.
    double averageNeighbours() const;
    // Mean density of the live particles (kg/m^3).
    double averageDensity() const;
    std::uint64_t stateHash() const { return fluidStateHash(world_); }
    // The program's own particle storage (write buffers and render copies), not the SDK's.
    std::size_t bufferBytes() const;
    const std::vector<NxScene*>& scenes() const { return scenes_; }
    // The write buffers of the scene's first fluid.
    const FluidBuffers& buffers(std::size_t scene) const { return world_.sceneSlots[scene]->fluids[0]->buffers; }
    bool valid() const { return valid_; }

private:
    Workload(NxPhysicsSDK& sdk, SteppingMode mode);
    bool stepScene(NxScene& scene);

    SteppingMode mode_;
    bool demo_ = false;
    bool valid_ = true;
    unsigned stepsTaken_ = 0;
    PhysicsWorld world_;
    std::vector<NxScene*> scenes_;
};

} // namespace physics
