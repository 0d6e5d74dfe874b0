// A fluid emitter: constant flow rate from a rectangle or ellipse, with seeded random position and
// direction jitter, speed along its z axis, particle lifetime and a pose relative to a shape.
#pragma once

#include "fluidsdk/fluid_sdk.h"
#include "fluidsdk/random.h"

namespace fluidsdk {

class Fluid;
class ParticleStore;

// The part of the emitter the particle step needs: where its opening is and how hard it clears it.
struct EmitterOpening {
    NxMat34 pose;
    NxMat33 inverseRotation;
    float halfX, halfY, depth;
    float speed, repulsion;
};

class Emitter final : public NxFluidEmitter {
public:
    // index: how many emitters the fluid had made before this one.
    Emitter(Fluid& fluid, const NxFluidEmitterDesc& desc, NxU32 index);
    NxFluid& getFluid() const override;
    NxShape* getFrameShape() const override { return desc_.frameShape; }
    NxU32 getNbParticlesEmitted() const override { return emitted_; }

    // Adds this step's particles to store; returns how many were added.
    NxU32 emit(double dt, ParticleStore& store);
    EmitterOpening opening(float depth) const;
    bool enabled() const { return (desc_.flags & NX_FEF_ENABLED) != 0; }

private:
    NxMat34 globalPose() const;

    Fluid& fluid_;
    NxFluidEmitterDesc desc_;
    SeededRandom random_;
    double pending_ = 0; // particles owed, fraction carried to the next step
    NxU32 emitted_ = 0;
};

} // namespace fluidsdk
