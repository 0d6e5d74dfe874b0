// Starting and stopping the fluid SDK: the start-up check, the version
// fall-back with its error box, and the release.
#pragma once

#include "physics/physics_world.h"

namespace core {
struct StartupOptions;
}

namespace physics {

inline constexpr NxU32 physxVersionWord(int major, int minor, int patch)
{
    return (static_cast<NxU32>(major) << 24) + (static_cast<NxU32>(minor) << 16) + (static_cast<NxU32>(patch) << 8);
}

// The start-up check: number of PhysX processors, 0 when the SDK cannot start.
unsigned checkPhysXHardware();

// Starts the SDK of that version (any -1 selects 2.8.4); true when it runs.
bool startPhysX(PhysicsWorld& world, const core::StartupOptions& options, int major, int minor, int patch);
// Tries 2.8.4 down to 2.8.1; shows the error box when none starts.
bool startPhysXWithFallback(PhysicsWorld& world, const core::StartupOptions& options);
bool stopPhysX(PhysicsWorld& world);

} // namespace physics
