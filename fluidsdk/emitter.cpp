// Emission: how many particles this step, where they start and how fast they leave.
#include "fluidsdk/emitter.h"

#include <cmath>

#include "fluidsdk/actor.h"
#include "fluidsdk/fluid.h"
#include "fluidsdk/particle_store.h"

namespace fluidsdk {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Time steps come as floats: an owed count this close to a whole number is that number, so that
// rate x dt particles per step add up exactly over any number of steps.
constexpr double kWholeTolerance = 1e-5;

// Emitters of one fluid made with the same seed still get sequences of their own.
std::uint64_t mixedSeed(NxU32 seed, NxU32 index) { return (std::uint64_t {index} << 32) | seed; }

} // namespace

Emitter::Emitter(Fluid& fluid, const NxFluidEmitterDesc& desc, NxU32 index)
    : fluid_(fluid)
    , desc_(desc)
    , random_(mixedSeed(desc.randomSeed, index))
{ }

NxFluid& Emitter::getFluid() const { return fluid_; }

NxMat34 Emitter::globalPose() const { return desc_.frameShape ? desc_.frameShape->getGlobalPose() * desc_.relPose : desc_.relPose; }

EmitterOpening Emitter::opening(float depth) const
{
    EmitterOpening o;
    o.pose = globalPose();
    o.inverseRotation = o.pose.M.transposed();
    o.halfX = 0.5f * desc_.dimensionX;
    o.halfY = 0.5f * desc_.dimensionY;
    o.depth = depth;
    o.speed = desc_.fluidVelocityMagnitude;
    o.repulsion = desc_.repulsionCoefficient;
    return o;
}

NxU32 Emitter::emit(double dt, ParticleStore& store)
{
    if (!enabled())
        return 0;
    pending_ += static_cast<double>(desc_.rate) * dt;
    const double whole = std::round(pending_);
    if (std::fabs(pending_ - whole) < kWholeTolerance)
        pending_ = whole;
    NxU32 due = static_cast<NxU32>(std::floor(pending_));
    pending_ -= due;
    if (desc_.maxParticles > 0)
        due = std::min(due, desc_.maxParticles - std::min(emitted_, desc_.maxParticles));

    const NxMat34 pose = globalPose();
    NxVec3 carried {0, 0, 0};
    if ((desc_.flags & NX_FEF_ADD_BODY_VELOCITY) && desc_.frameShape)
        carried = static_cast<const Actor&>(desc_.frameShape->getActor()).pointVelocity(pose.t);
    const float halfX = 0.5f * desc_.dimensionX, halfY = 0.5f * desc_.dimensionY;
    NxU32 added = 0;
    for (NxU32 k = 0; k < due; ++k) {
        float u = random_.symmetric(), w = random_.symmetric();
        if (desc_.shape == NX_FE_ELLIPSE) {
            // Uniform in the unit disc by rejection; the sequence stays fixed for a seed.
            while (u * u + w * w > 1.0f) {
                u = random_.symmetric();
                w = random_.symmetric();
            }
        }
        const NxVec3 local {u * halfX + random_.symmetric() * desc_.randomPos.x, w * halfY + random_.symmetric() * desc_.randomPos.y,
            random_.symmetric() * desc_.randomPos.z};
        const float tilt = random_.unit() * desc_.randomAngle;
        const float around = random_.unit() * kTwoPi;
        const NxVec3 direction {std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt)};
        const NxVec3 v = pose.M * direction * desc_.fluidVelocityMagnitude + carried;
        // The step's particles leave one after another: particle k left (k + u) / due of the step
        // ago and has flown that long, so a batch spreads along the stream over v dt instead of
        // starting as one dense puff at the opening.
        const float flown = (static_cast<float>(k) + random_.unit()) / static_cast<float>(due) * static_cast<float>(dt);
        const NxVec3 p = pose * local + v * flown;
        if (!store.append(p.x, p.y, p.z, v.x, v.y, v.z, desc_.particleLifetime))
            break;
        ++added;
    }
    emitted_ += added;
    return added;
}

} // namespace fluidsdk
