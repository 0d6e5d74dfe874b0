// Key K: the fluid SDK's statistics of every scene, written to the trace log.
#pragma once

#include "physics/physics_world.h"

namespace physics {

// False when no SDK runs (nothing is written).
bool dumpPhysXSceneStats(const PhysicsWorld& world);

} // namespace physics
