// Small fixtures for the fluid SDK tests: an SDK that releases itself, a scene with the ground,
// and a fluid with its write buffers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidsdk/fluid_sdk.h"

namespace fluidtest {

// The fixed step length used by makeScene and step. Tests derive their counts and distances from
// it: 50/s gives one particle per step, and 5 m/s covers 0.1 m per step.
constexpr float kStep = 0.02f;

// Records each reported error message, so tests can count how many errors a call produced.
class CollectedErrors : public NxUserOutputStream {
public:
    void reportError(const char* message) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

// Makes SdkPtr release the SDK through release() instead of deleting it.
struct SdkDeleter {
    void operator()(NxPhysicsSDK* sdk) const { sdk->release(); }
};
using SdkPtr = std::unique_ptr<NxPhysicsSDK, SdkDeleter>;

// A null result means the SDK refused creation; the version word is one the version test expects
// to be served. Workers 0 and a null error stream are passed through unchanged.
inline SdkPtr makeSdk(NxUserOutputStream* errors = nullptr, NxU32 workers = 0)
{
    NxPhysicsSDKDesc desc;
    desc.workerThreadCount = workers;
    return SdkPtr(NxCreatePhysicsSDK(0x02080400, nullptr, errors, desc, nullptr, "fluidsdk-tests"));
}

// The gravity magnitude 14.8 matches the g that the pool test uses for its hydrostatic profile.
// Timing is set to one kStep sub-step, and only when the scene was created, so a null return
// passes straight to the caller.
inline NxScene* makeScene(NxPhysicsSDK& sdk, NxU32 flags = 0, NxVec3 gravity = {0, -14.8f, 0})
{
    NxSceneDesc desc;
    desc.gravity = gravity;
    desc.flags = flags;
    NxScene* scene = sdk.createScene(desc);
    if (scene)
        scene->setTiming(kStep, 1, NX_TIMESTEP_FIXED);
    return scene;
}

inline NxActor* addGround(NxScene& scene)
{
    NxPlaneShapeDesc plane;
    NxActorDesc actor;
    actor.shapes.pushBack(&plane);
    return scene.createActor(actor);
}

inline NxActor* addSphere(NxScene& scene, NxVec3 centre, float radius)
{
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    NxActorDesc actor;
    actor.shapes.pushBack(&sphere);
    actor.globalPose.t = centre;
    return scene.createActor(actor);
}

inline NxActor* addBox(NxScene& scene, NxVec3 centre, NxVec3 halfExtents, float density = 0, bool kinematic = false)
{
    NxBoxShapeDesc box;
    box.dimensions = halfExtents;
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.pushBack(&box);
    actor.globalPose.t = centre;
    // Density 0 makes a static actor with no body. The kinematic flag is raised only after
    // creation succeeds.
    actor.body = density > 0 ? &body : nullptr;
    actor.density = density;
    NxActor* a = scene.createActor(actor);
    if (a && kinematic)
        a->raiseBodyFlag(NX_BF_KINEMATIC);
    return a;
}

// The demo's fluid values.
inline NxFluidDesc demoLikeFluid(NxU32 maxParticles)
{
    NxFluidDesc desc;
    desc.maxParticles = maxParticles;
    // These values give a rest spacing of 1/7 m and a kernel radius of three spacings, the figures
    // that the pool and SPH tests build their lattices on.
    desc.restParticlesPerMeter = 7;
    desc.restDensity = 1000;
    desc.kernelRadiusMultiplier = 3;
    desc.motionLimitMultiplier = 3;
    desc.collisionDistanceMultiplier = 0.12f;
    desc.packetSizeMultiplier = 16;
    desc.stiffness = 60;
    desc.viscosity = 100;
    desc.surfaceTension = 100;
    desc.damping = 0.46f;
    desc.restitutionForStaticShapes = 0.2f;
    desc.dynamicFrictionForStaticShapes = 0.5f;
    desc.restitutionForDynamicShapes = 0.2f;
    desc.flags = NX_FF_VISUALIZATION | NX_FF_ENABLED;
    return desc;
}

// Owns write buffers sized for max particles: three floats each for position, velocity and life,
// and one value each for the rest. writeData hands out raw pointers into these vectors, so they
// must not be resized, and the object must outlive every step that writes to it.
struct Particles {
    explicit Particles(NxU32 max)
        : pos(max * 3)
        , vel(max * 3)
        , life(max * 3)
        , density(max)
        , ids(max)
        , flags(max)
    { }
    NxParticleData writeData()
    {
        NxParticleData d;
        d.numParticlesPtr = &count;
        d.bufferPos = pos.data();
        // A stride of 12 bytes is three floats per particle.
        d.bufferPosByteStride = 12;
        d.bufferVel = vel.data();
        d.bufferVelByteStride = 12;
        d.bufferLife = life.data();
        d.bufferLifeByteStride = 12;
        d.bufferDensity = density.data();
        d.bufferDensityByteStride = 4;
        d.bufferId = ids.data();
        d.bufferIdByteStride = 4;
        d.bufferFlag = flags.data();
        d.bufferFlagByteStride = 4;
        return d;
    }
    NxVec3 position(NxU32 i) const { return {pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]}; }
    NxU32 count = 0;
    std::vector<float> pos, vel, life, density;
    std::vector<NxU32> ids, flags;
};

// An emitter at `position` shooting along `direction` (unit).
inline NxFluidEmitterDesc emitterAt(NxVec3 position, NxVec3 direction, float speed, float rate, float lifetime)
{
    NxFluidEmitterDesc e;
    // z axis of the pose along direction
    const NxVec3 z = direction;
    // The helper axis is chosen so that it is not nearly parallel to z, which keeps the cross
    // product from vanishing. For direction (0,1,0) the helper is (1,0,0), giving x = (0,0,1) and
    // y = z × x = (1,0,0).
    const NxVec3 helper = std::abs(z.y) < 0.9f ? NxVec3 {0, 1, 0} : NxVec3 {1, 0, 0};
    NxVec3 x = helper.cross(z);
    x *= 1.0f / x.magnitude();
    // Since z is unit length and x is a unit vector perpendicular to it, y is already unit length;
    // this relies on direction being unit.
    const NxVec3 y = z.cross(x);
    // The columns of M are x, y and z, so the pose's local z axis maps onto direction.
    e.relPose.M.setRow(0, {x.x, y.x, z.x});
    e.relPose.M.setRow(1, {x.y, y.y, z.y});
    e.relPose.M.setRow(2, {x.z, y.z, z.z});
    e.relPose.t = position;
    e.dimensionX = e.dimensionY = 0.2f;
    e.randomPos = {0.05f, 0.05f, 0.05f};
    e.randomAngle = 0.1f;
    e.fluidVelocityMagnitude = speed;
    e.rate = rate;
    e.particleLifetime = lifetime;
    e.repulsionCoefficient = 0.02f;
    return e;
}

// Timing is set on every call so that a dt other than kStep still runs exactly one sub-step. The
// function returns true only if simulate succeeds, fetchResults succeeds, and the error
// out-parameter was cleared.
inline bool step(NxScene& scene, float dt = kStep)
{
    // Starts nonzero, so an error value that is never written counts as a failure.
    NxU32 error = 1;
    scene.setTiming(dt, 1, NX_TIMESTEP_FIXED);
    if (!scene.simulate(dt))
        return false;
    scene.flushStream();
    return scene.fetchResults(NX_RIGID_BODY_FINISHED, true, &error) && error == 0;
}

// Finds a statistic by linear search over its name. When the name is missing, or there are no
// statistics, it records a non-fatal failure and returns -1.
inline NxI32 stat(const NxScene& scene, const char* name)
{
    const NxSceneStats2* stats = scene.getStats2();
    for (NxU32 i = 0; stats && i < stats->numStats; ++i)
        if (std::string(stats->stats[i].name) == name)
            return stats->stats[i].curValue;
    ADD_FAILURE() << "no statistic " << name;
    return -1;
}

} // namespace fluidtest
