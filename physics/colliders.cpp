// Actors with one shape each.
#include "physics/colliders.h"

namespace physics {

namespace {

// Builds a one-shape actor at position. With a null body the descriptor has no body, so the actor
// is static. Callers test the result for null.
NxActor* createActor(NxScene& scene, NxShapeDesc& shape, const NxVec3& position, const NxBodyDesc* body, float density, NxU32 flags = 0)
{
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    actor.globalPose.t = position;
    actor.body = body;
    actor.density = density;
    actor.flags = flags;
    return scene.createActor(actor);
}

} // namespace

NxActor* createGroundPlaneActor(NxScene& scene, const NxVec3& position, const float plane[4])
{
    NxPlaneShapeDesc shape;
    shape.normal = NxVec3(plane[0], plane[1], plane[2]);
    // PhysX stores the plane as normal . x = d, so the equation's d is negated. For a = 0, b = 1,
    // c = 0, d = -2 the shape gets d = 2.
    shape.d = -plane[3];
    return createActor(scene, shape, position, nullptr, 0.0f, 0x800);
}

NxActor* createSphereActor(NxScene& scene, const NxVec3& position, float radius, float /*density*/)
{
    NxSphereShapeDesc shape;
    shape.radius = radius;
    return createActor(scene, shape, position, nullptr, 0.0f);
}

NxActor* createBoxActor(NxScene& scene, const NxVec3& position, const NxVec3& size, float density, bool kinematic)
{
    NxBoxShapeDesc shape;
    // NxBoxShapeDesc takes half extents, so size holds full edge lengths: (1, 2, 4) becomes (0.5,
    // 1, 2).
    shape.dimensions = size * 0.5f;
    const NxBodyDesc body;
    // The body descriptor is passed only for a nonzero density; density 0 leaves the box static.
    NxActor* actor = createActor(scene, shape, position, density != 0.0f ? &body : nullptr, density);
    if (actor && kinematic)
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
    return actor;
}

} // namespace physics
