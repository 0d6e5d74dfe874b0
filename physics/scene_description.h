// The demo's physics scenes as plain data: gravity, colliders, carriers and the values of every
// fluid and emitter, with the descriptors made from them. createPhysicsScenes (fluids.h) builds
// the program's scenes from here, and the fluid benchmark's demo workload runs that same function.
#pragma once

#include <array>

#include "fluidsdk/fluid_sdk.h"

namespace physics {

struct DemoSphere {
    NxVec3 position;
    float radius;
};

struct DemoBox {
    NxVec3 position; // centre
    NxVec3 size; // full edge lengths
    float density; // 0 = static
    bool kinematic;
};

// The values every demo fluid is created with.
struct DemoFluidValues {
    NxU32 maxParticles = 65000;
    float restParticlesPerMeter = 7.0f;
    float restDensity = 1000.0f;
    float kernelRadiusMultiplier = 3.0f;
    float motionLimitMultiplier = 3.0f;
    float collisionDistanceMultiplier = 0.12f;
    NxU32 packetSizeMultiplier = 16;
    float stiffness = 60.0f;
    float viscosity = 100.0f;
    float surfaceTension = 100.0f;
    float damping = 0.46f;
    float restitutionForStaticShapes = 0.2f;
    float dynamicFrictionForStaticShapes = 0.5f;
    float restitutionForDynamicShapes = 0.2f;
    bool useSph = true;
};

// The values of every demo emitter; rate and lifetime follow the run's particle budget.
struct DemoEmitterValues {
    NxVec3 offset {0.0f, 0.6f, 0.0f}; // above the carrier box's centre
    float size = 0.2f;
    NxVec3 randomPos {0.1f, 0.1f, 0.1f};
    float randomAngle = 0.2f;
    float velocity = 100.0f;
    float rate = 2000.0f;
    float lifetime = 15.0f;
    float repulsionCoefficient = 0.02f;
    // Each emitter of a run gets its own jitter sequence: the run's emitter number + 1.
    NxU32 randomSeed = 1;
    NxU32 flags = NX_FEF_VISUALIZATION | NX_FEF_ENABLED | NX_FEF_ADD_BODY_VELOCITY;
};

struct DemoSceneDescription {
    NxVec3 gravity {0.0f, -14.8f, 0.0f};
    // Ground: the plane a x + b y + c z + d = 0 of the ground object at groundPosition.
    NxVec3 groundPosition {0.0f, 0.0f, 0.0f};
    std::array<float, 4> groundPlane {0.0f, 1.0f, 0.0f, 0.0f};
    std::array<DemoSphere, 4> spheres {
        {{{5.0f, 8.5f, -0.5f}, 2.0f}, {{2.0f, 5.0f, 8.0f}, 3.0f}, {{6.0f, 7.0f, -6.0f}, 3.0f}, {{-1.0f, 3.8f, 1.5f}, 4.0f}}};
    DemoBox pillar {{0.0f, 4.0f, -4.0f}, {2.0f, 8.0f, 2.0f}, 2.0f, false};
    // Each emitter stands on a kinematic carrier box on a circle around the scene centre
    // (the angles follow the run's emitter count, fluids.h).
    NxVec3 carrierSize {0.5f, 1.0f, 0.5f};
    float carrierHeight = 0.5f;
    float carrierCircleRadius = 15.0f;
    float carrierDensity = 2.0f;
    DemoFluidValues fluid;
    DemoEmitterValues emitter;
};

NxMaterialDesc demoMaterialDesc();
NxCompartmentDesc demoFluidCompartmentDesc();
// The fluid descriptor without buffers; the caller adds particlesWriteData and a compartment.
NxFluidDesc demoFluidDesc(const DemoFluidValues& values);
NxVec3 carrierPosition(const DemoSceneDescription& description, float angle);
// The emitter relative to its carrier's shape, tilted inwards and upwards by the carrier's angle.
NxFluidEmitterDesc demoEmitterDesc(const DemoEmitterValues& values, NxShape* carrierShape, float angle);

struct DemoSceneObjects {
    NxActor* ground = nullptr;
    std::array<NxActor*, 4> spheres {};
    NxActor* pillar = nullptr;
};

// The ground plane, the four spheres and the pillar; false when the SDK refuses one.
bool createDemoColliders(NxScene& scene, const DemoSceneDescription& description, DemoSceneObjects& objects);

} // namespace physics
