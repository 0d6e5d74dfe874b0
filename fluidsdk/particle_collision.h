// Particles against shapes. Each particle's move from p0 to p1 is swept against every shape grown
// by the collision distance, so no speed carries it through; a particle that starts inside (a
// moving body, an emitter buried in its carrier) is pushed out to the nearest surface. Velocity
// relative to the shape keeps restitution times its normal part (above a bounce threshold) and
// loses tangential speed to Coulomb friction. Planes may be kept at a larger distance than the
// other shapes (CollisionResponse::planeDistance).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fluidsdk/actor.h"
#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

struct CollisionShape {
    NxShapeType type;
    bool dynamic; // belongs to an actor with a body (dynamic or kinematic)
    NxMat34 pose; // shape to world
    NxMat33 inverseRotation; // world to shape
    NxVec3 planeNormal; // world plane n.x = d
    float planeD;
    float radius;
    NxVec3 halfExtents;
    NxVec3 boundsMin, boundsMax; // world box around a sphere or box shape
    NxVec3 linearVelocity, angularVelocity, bodyCentre;
};

struct CollisionResponse {
    float distance;
    // Kept from planes instead, at least distance. Only planes: a particle found inside a sphere or
    // box is pushed out to its nearest surface, so a distance that grew between steps could push
    // it out through the far side of a thin box; a plane has one side.
    float planeDistance;
    float restitutionStatic, frictionStatic, restitutionDynamic, frictionDynamic;
};

// Refills shapes (kept between steps) with every shape of the actors at their current poses.
void gatherCollisionShapes(const std::vector<std::unique_ptr<Actor>>& actors, std::vector<CollisionShape>& shapes);

// Resolves one particle's move; p1 and v are updated. Returns NX_FP_COLLISION_* flags and the
// normal of the last contact.
std::uint32_t collideParticle(const CollisionShape* shapes, std::size_t shapeCount, const CollisionResponse& response, const NxVec3& p0,
    NxVec3& p1, NxVec3& v, NxVec3& normal);

} // namespace fluidsdk
