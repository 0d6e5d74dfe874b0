// Actors and their shapes: static colliders, dynamic bodies (mass from density) and kinematic
// bodies, with the body state the rigid-body solver advances.
#pragma once

#include <memory>
#include <vector>

#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

class Actor;

struct ShapeGeometry {
    NxShapeType type = NX_SHAPE_SPHERE;
    NxVec3 planeNormal {0, 1, 0};
    float planeD = 0;
    float radius = 0;
    NxVec3 halfExtents {0, 0, 0};
};

class Shape final : public NxShape {
public:
    Shape(Actor& actor, const NxShapeDesc& desc);
    NxShapeType getType() const override { return geometry_.type; }
    NxActor& getActor() const override;
    NxMat34 getGlobalPose() const override;

    const ShapeGeometry& geometry() const { return geometry_; }
    const NxMat34& localPose() const { return localPose_; }
    // Radius of a sphere around the shape's centre holding all of it (planes: unbounded).
    float boundingRadius() const;
    float volume() const;

private:
    Actor& actor_;
    ShapeGeometry geometry_;
    NxMat34 localPose_;
};

struct BodyState {
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float inverseMass = 0;
    NxVec3 inverseInertia; // body frame, principal axes of the shape
    float linearDamping = 0;
    float angularDamping = 0;
    bool kinematic = false;
    bool sleeping = false;
    int restingSteps = 0;
};

class Actor final : public NxActor {
public:
    // desc is valid (checked by the scene).
    explicit Actor(const NxActorDesc& desc);
    NxShape* const* getShapes() const override { return shapePointers_.data(); }
    NxU32 getNbShapes() const override { return static_cast<NxU32>(shapePointers_.size()); }
    bool isDynamic() const override { return hasBody_; }
    void raiseBodyFlag(NxBodyFlag flag) override;
    bool readBodyFlag(NxBodyFlag flag) const override;
    NxMat34 getGlobalPose() const override { return pose_; }
    NxVec3 getGlobalPosition() const override { return pose_.t; }
    NxVec3 getLinearVelocity() const override { return body_.linearVelocity; }
    NxReal getMass() const override { return body_.inverseMass > 0 ? 1.0f / body_.inverseMass : 0.0f; }

    // A body the solver moves: dynamic and not kinematic.
    bool simulated() const { return hasBody_ && !body_.kinematic; }
    BodyState& body() { return body_; }
    const BodyState& body() const { return body_; }
    NxMat34& pose() { return pose_; }
    const Shape& shape(NxU32 i) const { return *shapes_[i]; }
    // Velocity of the actor's material at a world point.
    NxVec3 pointVelocity(const NxVec3& point) const;

private:
    NxMat34 pose_;
    bool hasBody_;
    BodyState body_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::vector<NxShape*> shapePointers_;
};

} // namespace fluidsdk
