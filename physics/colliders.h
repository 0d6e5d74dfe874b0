// The colliders' actors: the ground plane, static spheres and boxes that are
// static, dynamic or kinematic.
#pragma once

#include "fluidsdk/fluid_sdk.h"

namespace physics {

// plane: a, b, c, d of the ground's plane equation a x + b y + c z + d = 0.
NxActor* createGroundPlaneActor(NxScene& scene, const NxVec3& position, const float plane[4]);
// A static sphere; the density is not used.
NxActor* createSphereActor(NxScene& scene, const NxVec3& position, float radius, float density);
// density 0 makes a static actor; kinematic raises the kinematic body flag.
NxActor* createBoxActor(NxScene& scene, const NxVec3& position, const NxVec3& size, float density, bool kinematic);

} // namespace physics
