// The fluid SDK's settings, the scene layout and the scenes of a run: what
// the program and the fluid benchmark's workloads share.
#pragma once

#include "physics/physics_world.h"

namespace core {
struct StartupOptions;
}

namespace physics {

// The SDK-wide parameters every run sets after the start.
void setDemoSdkParameters(NxPhysicsSDK& sdk);

// Emitters of a run: num_fluid_emitters, with 0 (and below) counting as 1 and at most
// kMaxFluidEmitters; a refused value is logged as a warning.
inline constexpr unsigned kMaxFluidEmitters = 64;
unsigned fluidEmitterCount(const core::StartupOptions& options);
SceneLayout decideSceneLayout(unsigned ppuCount, bool hardwarePresent, const core::StartupOptions& options);

NxScene* createPhysXScene(PhysicsWorld& world, const core::StartupOptions& options);
bool releasePhysXScene(PhysicsWorld& world, NxScene* scene);

} // namespace physics
