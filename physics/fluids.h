// The demo's fluids and emitters: fluid slots with their particle buffers,
// the emitters on the circle of carriers, their rates and the particle count
// at which the fluids count as filled.
#pragma once

#include "physics/physics_world.h"

namespace core {
struct StartupOptions;
}

namespace physics {

struct DemoSceneDescription;

// Particles per second of each emitter when the run has totalEmitters.
unsigned emitterRate(const core::StartupOptions& options, unsigned totalEmitters);
// particles_lifetime in seconds, 0 (never dying) for a negative value, which is logged.
float particleLifetime(const core::StartupOptions& options);
// The particle total at which the fluids count as filled, from the sum of
// rate x lifetime over all emitters.
unsigned expectedParticleCount(unsigned expectedSum, bool presetRun);

bool addFluid(PhysicsWorld& world, PhysicsSceneSlot& sceneSlot, FluidSlot& fluidSlot, unsigned maxParticles, bool withCollisionNormals,
    const core::StartupOptions& options);
// seed: the emitter's jitter sequence (the run's emitter number + 1).
bool addFluidEmitter(
    FluidSlot& fluidSlot, unsigned index, float lifetime, NxActor& carrier, float angle, NxU32 seed, const core::StartupOptions& options);
bool releaseFluidEmitters(FluidSlot* fluidSlot);
bool releaseFluidSlot(NxScene* scene, std::unique_ptr<FluidSlot>& fluidSlot);

// Decides the scene layout and creates every scene with its fluids,
// colliders, carriers and emitters; the SDK must be running. The scenes
// made before one that fails are kept.
void createPhysicsScenes(PhysicsWorld& world, const core::StartupOptions& options, const DemoSceneDescription& description);
// Releases emitters, fluids and scenes (the simulation threads must be stopped).
void releasePhysicsScenes(PhysicsWorld& world);

} // namespace physics
