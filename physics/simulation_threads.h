// Stepping the scenes: on the render thread, on one simulation thread, or on
// a thread per scene, each step a fixed 0.02 s; and the hand-over of the
// newest particle data to the render copies.
#pragma once

#include "physics/physics_world.h"

namespace core {
struct StartupOptions;
}

namespace physics {

// Who steps the scenes. SingleThreaded: the render thread (the fluid benchmark's calling thread),
// each scene on that thread alone. Workers: one simulation thread starts every scene and collects
// them, the scenes running asynchronously on the SDK's shared worker pool (the default).
// ThreadPerScene: a thread for each scene.
enum class SteppingMode { SingleThreaded, Workers, ThreadPerScene };

SteppingMode steppingMode(const core::StartupOptions& options);
// The settings that select mode; single-threaded also keeps the scenes off the worker pool.
void setSteppingMode(core::StartupOptions& options, SteppingMode mode);
// "single", "workers" or "thread-per-scene".
const char* steppingModeName(SteppingMode mode);

// Called by the frame update at the start and at the end of every frame.
void beginPhysicsFrame(PhysicsWorld& world, const core::StartupOptions& options);
void endPhysicsFrame(PhysicsWorld& world, const core::StartupOptions& options, bool particlesVisible);

// Wakes and joins every simulation thread; afterwards no step is running.
void stopSimulationThreads(PhysicsWorld& world);

// Completed steps since the last sample (reset) or since creation, averaged
// over the scene slots; 0 when there are none.
unsigned averageStepsPerSecond(PhysicsWorld& world, bool reset);
unsigned averageTotalSteps(const PhysicsWorld& world);

// Live particles of every fluid of every scene.
unsigned totalParticleCount(PhysicsWorld& world);
// Called when the warm-up ends: the counted steps start again from 0.
void resetStepCounters(PhysicsWorld& world);

} // namespace physics
