// Starting and stopping the fluid SDK, the scene layout, the scenes and
// their colliders.
#pragma once

#include "physics/physics_world.h"

struct StartupOptions;

inline constexpr NxU32 physxVersionWord(int major, int minor, int patch)
{
    return (static_cast<NxU32>(major) << 24) + (static_cast<NxU32>(minor) << 16) + (static_cast<NxU32>(patch) << 8);
}

// The start-up check: number of PhysX processors, 0 when the SDK cannot start.
unsigned checkPhysXHardware();

// Starts the SDK of that version (any -1 selects 2.8.4); true when it runs.
bool startPhysX(PhysicsWorld& world, const StartupOptions& options, int major, int minor, int patch);
// The SDK-wide parameters every run sets after the start.
void setDemoSdkParameters(NxPhysicsSDK& sdk);
// Tries 2.8.4 down to 2.8.1; shows the error box when none starts.
bool startPhysXWithFallback(PhysicsWorld& world, const StartupOptions& options);
bool stopPhysX(PhysicsWorld& world);

// Emitters of a run: num_fluid_emitters, with 0 (and below) counting as 1 and at most
// kMaxFluidEmitters; a refused value is logged as a warning.
inline constexpr unsigned kMaxFluidEmitters = 64;
unsigned fluidEmitterCount(const StartupOptions& options);
SceneLayout decideSceneLayout(unsigned ppuCount, bool hardwarePresent, const StartupOptions& options);

NxScene* createPhysXScene(PhysicsWorld& world, const StartupOptions& options);
bool releasePhysXScene(PhysicsWorld& world, NxScene* scene);
