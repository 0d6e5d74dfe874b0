// Actors and shapes: construction from descriptors, mass properties and pose queries.
#include "fluidsdk/actor.h"

#include <cmath>

namespace fluidsdk {

// Chooses the descriptor subtype from desc.type and copies only the geometry that type uses.
Shape::Shape(Actor& actor, const NxShapeDesc& desc)
    : actor_(actor)
    , localPose_(desc.localPose)
{
    geometry_.type = desc.type;
    switch (desc.type) {
    case NX_SHAPE_PLANE: {
        const auto& plane = static_cast<const NxPlaneShapeDesc&>(desc);
        const float length = plane.normal.magnitude();
        // The normal is scaled to unit length, so (0,2,0) becomes (0,1,0).
        geometry_.planeNormal = plane.normal * (1.0f / length);
        geometry_.planeD = plane.d;
        break;
    }
    case NX_SHAPE_SPHERE:
        geometry_.radius = static_cast<const NxSphereShapeDesc&>(desc).radius;
        break;
    case NX_SHAPE_BOX:
        geometry_.halfExtents = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        break;
    }
}

NxActor& Shape::getActor() const { return actor_; }

// The world pose is the actor's pose composed with the shape's local offset.
NxMat34 Shape::getGlobalPose() const { return actor_.getGlobalPose() * localPose_; }

float Shape::boundingRadius() const
{
    switch (geometry_.type) {
    case NX_SHAPE_SPHERE:
        return geometry_.radius;
    case NX_SHAPE_BOX:
        // Half the box diagonal: half extents of (1,2,2) give 3.
        return geometry_.halfExtents.magnitude();
    case NX_SHAPE_PLANE:
        break;
    }
    return INFINITY;
}

float Shape::volume() const
{
    const NxVec3& e = geometry_.halfExtents;
    switch (geometry_.type) {
    case NX_SHAPE_SPHERE:
        return 4.0f / 3.0f * 3.14159265f * geometry_.radius * geometry_.radius * geometry_.radius;
    case NX_SHAPE_BOX:
        // The full edges are twice the half extents, so halves of (1,2,3) give 2·4·6 = 48.
        return 8.0f * e.x * e.y * e.z;
    case NX_SHAPE_PLANE:
        break;
    }
    return 0.0f;
}

Actor::Actor(const NxActorDesc& desc)
    : pose_(desc.globalPose)
    , hasBody_(desc.body != nullptr)
{
    for (NxU32 i = 0; i < desc.shapes.size(); ++i) {
        // Shapes are owned by shapes_, and shapePointers_ mirrors them in the same order so
        // getShapes can return a plain array.
        shapes_.push_back(std::make_unique<Shape>(*this, *desc.shapes[i]));
        shapePointers_.push_back(shapes_.back().get());
    }
    if (!hasBody_)
        return;
    const NxBodyDesc& b = *desc.body;
    // The mass properties come from the first shape only.
    const Shape& s = *shapes_[0];
    // A positive explicit mass wins; otherwise the mass is density × volume. For example, density
    // 1000 and a sphere of radius 0.1 give about 4.19.
    const float mass = b.mass > 0 ? b.mass : desc.density * s.volume();
    body_.inverseMass = 1.0f / mass;
    // Principal inertia of the one shape about its own centre; the shape sits at the actor's
    // origin for the solver (its local offset moves the collision geometry only).
    NxVec3 inertia;
    if (s.getType() == NX_SHAPE_SPHERE) {
        // Solid sphere inertia: 2/5 · m · r².
        const float i = 0.4f * mass * s.geometry().radius * s.geometry().radius;
        inertia = {i, i, i};
    } else {
        const NxVec3 size = s.geometry().halfExtents * 2.0f;
        // Uses the full edge lengths. For example, mass 12 and a 1×2×3 box give (13, 10, 5).
        inertia = {mass / 12.0f * (size.y * size.y + size.z * size.z), mass / 12.0f * (size.x * size.x + size.z * size.z),
            mass / 12.0f * (size.x * size.x + size.y * size.y)};
    }
    // Stored as reciprocals for the solver to multiply by.
    body_.inverseInertia = {1.0f / inertia.x, 1.0f / inertia.y, 1.0f / inertia.z};
    body_.linearVelocity = b.linearVelocity;
    body_.angularVelocity = b.angularVelocity;
    body_.linearDamping = b.linearDamping;
    body_.angularDamping = b.angularDamping;
    body_.kinematic = (b.flags & NX_BF_KINEMATIC) != 0;
}

void Actor::raiseBodyFlag(NxBodyFlag flag)
{
    // Only the kinematic flag is handled; other flags and static actors are ignored.
    if (!hasBody_ || flag != NX_BF_KINEMATIC)
        return;
    body_.kinematic = true;
    // Velocities are cleared when the body turns kinematic.
    body_.linearVelocity = {0, 0, 0};
    body_.angularVelocity = {0, 0, 0};
}

bool Actor::readBodyFlag(NxBodyFlag flag) const { return hasBody_ && flag == NX_BF_KINEMATIC && body_.kinematic; }

NxVec3 Actor::pointVelocity(const NxVec3& point) const
{
    if (!hasBody_)
        return {0, 0, 0};
    // Computed as v + ω × r, with r measured from the actor's origin. With ω = (0,0,1) and a point
    // 1 along x, (0,1,0) is added.
    return body_.linearVelocity + body_.angularVelocity.cross(point - pose_.t);
}

} // namespace fluidsdk
