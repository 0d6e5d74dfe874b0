// Builds the demo's physics scenes from their description.
#include "physics/scene_description.h"

#include "physics/colliders.h"

#include <cmath>

namespace physics {

NxMaterialDesc demoMaterialDesc()
{
    // createPhysXScene loads this into each scene's default material (index 0). With average
    // combining, a contact's friction and restitution are the mean of the two touching materials.
    NxMaterialDesc material;
    material.dynamicFriction = 0.2f;
    material.staticFriction = 0.2f;
    material.restitution = 0.5f;
    material.frictionCombineMode = NX_CM_AVERAGE;
    material.restitutionCombineMode = NX_CM_AVERAGE;
    return material;
}

NxCompartmentDesc demoFluidCompartmentDesc()
{
    // A fluid compartment on the CPU device; the remaining fields are passed to the SDK as they
    // stand.
    NxCompartmentDesc desc;
    desc.type = NX_SCT_FLUID;
    desc.deviceCode = NX_DC_CPU;
    desc.gridHashCellSize = 100.0f;
    desc.gridHashTablePower = 8;
    desc.flags = 8;
    desc.threadMask = 0;
    desc.timeScale = 1.0f;
    return desc;
}

NxFluidDesc demoFluidDesc(const DemoFluidValues& values)
{
    NxFluidDesc desc;
    // Copies each value field for field, so changing DemoFluidValues changes every fluid of a run.
    desc.maxParticles = values.maxParticles;
    desc.restParticlesPerMeter = values.restParticlesPerMeter;
    desc.restDensity = values.restDensity;
    desc.kernelRadiusMultiplier = values.kernelRadiusMultiplier;
    desc.motionLimitMultiplier = values.motionLimitMultiplier;
    desc.collisionDistanceMultiplier = values.collisionDistanceMultiplier;
    desc.packetSizeMultiplier = values.packetSizeMultiplier;
    desc.stiffness = values.stiffness;
    desc.viscosity = values.viscosity;
    desc.surfaceTension = values.surfaceTension;
    desc.damping = values.damping;
    desc.restitutionForStaticShapes = values.restitutionForStaticShapes;
    desc.dynamicFrictionForStaticShapes = values.dynamicFrictionForStaticShapes;
    desc.restitutionForDynamicShapes = values.restitutionForDynamicShapes;
    // useSph false selects particles without interaction between one another instead of SPH.
    desc.simulationMethod = values.useSph ? NX_F_SPH : NX_F_NO_PARTICLE_INTERACTION;
    // Every demo fluid is created enabled and visualised, regardless of the values.
    desc.flags = NX_FF_VISUALIZATION | NX_FF_ENABLED;
    return desc;
}

NxVec3 carrierPosition(const DemoSceneDescription& description, float angle)
{
    // With radius 15 and height 0.5: angle 0 gives (0, 0.5, -15), and angle π/2 gives (15, 0.5,
    // 0).
    return {
        description.carrierCircleRadius * std::sin(angle), description.carrierHeight, -description.carrierCircleRadius * std::cos(angle)};
}

NxFluidEmitterDesc demoEmitterDesc(const DemoEmitterValues& values, NxShape* carrierShape, float angle)
{
    // Both tilts follow the carrier's angle. At angle 0, tiltX = -1 rad and tiltY = 0. At π/2,
    // tiltX = -1 - sin(π/4) ≈ -1.707 and tiltY = -0.6.
    const float tiltX = -1.0f - std::sin(angle / 2.0f);
    const float tiltY = -0.6f * std::sin(angle);
    NxMat33 rx, ry;
    rx.setRow(0, {1, 0, 0});
    rx.setRow(1, {0, std::cos(tiltX), -std::sin(tiltX)});
    rx.setRow(2, {0, std::sin(tiltX), std::cos(tiltX)});
    ry.setRow(0, {std::cos(tiltY), 0, std::sin(tiltY)});
    ry.setRow(1, {0, 1, 0});
    ry.setRow(2, {-std::sin(tiltY), 0, std::cos(tiltY)});
    NxFluidEmitterDesc desc;
    desc.frameShape = carrierShape;
    // The orientation is the product of a rotation about x by tiltX and a rotation about y by
    // tiltY, relative to the carrier shape.
    desc.relPose.M = rx * ry;
    // Because frameShape is the carrier's shape, the offset is in that shape's frame: 0.6 above
    // its centre for the default values.
    desc.relPose.t = values.offset;
    desc.type = NX_FE_CONSTANT_FLOW_RATE;
    desc.maxParticles = 0;
    desc.shape = NX_FE_RECTANGULAR;
    desc.dimensionX = values.size;
    desc.dimensionY = values.size;
    desc.randomPos = values.randomPos;
    desc.randomAngle = values.randomAngle;
    desc.fluidVelocityMagnitude = values.velocity;
    desc.rate = values.rate;
    desc.particleLifetime = values.lifetime;
    desc.repulsionCoefficient = values.repulsionCoefficient;
    // Callers give each emitter its own seed, so emitters sharing the other values still jitter
    // differently.
    desc.randomSeed = values.randomSeed;
    desc.flags = values.flags;
    return desc;
}

bool createDemoColliders(NxScene& scene, const DemoSceneDescription& description, DemoSceneObjects& objects)
{
    objects.ground = createGroundPlaneActor(scene, description.groundPosition, description.groundPlane.data());
    // Every sphere is created before any result is checked. On failure, the actors already made
    // stay in the scene and in objects, and only false is reported.
    for (std::size_t i = 0; i < description.spheres.size(); ++i)
        objects.spheres[i] = createSphereActor(scene, description.spheres[i].position, description.spheres[i].radius, 0.0f);
    const DemoBox& pillar = description.pillar;
    objects.pillar = createBoxActor(scene, pillar.position, pillar.size, pillar.density, pillar.kinematic);
    if (!objects.ground || !objects.pillar)
        return false;
    for (NxActor* sphere : objects.spheres)
        if (!sphere)
            return false;
    return true;
}

} // namespace physics
