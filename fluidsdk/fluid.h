// One SPH fluid: its constants, particle storage, emitters and write buffers, and its step:
// age and remove, emit, sort by cell, density and force passes, then integrate and collide.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "fluidsdk/cell_sort.h"
#include "fluidsdk/emitter.h"
#include "fluidsdk/error_report.h"
#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/fluid_sdk.h"
#include "fluidsdk/parallel.h"
#include "fluidsdk/particle_collision.h"
#include "fluidsdk/particle_store.h"
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {

class Scene;

struct FluidStepContext {
    double dt;
    NxVec3 gravity;
    const std::vector<CollisionShape>* shapes;
    WorkSplitter splitter;
    const SphKernelSet* sphKernels;
};

struct FluidStepCounts {
    std::size_t particles = 0;
    std::size_t neighbourPairs = 0; // ordered pairs closer than the kernel radius
    std::size_t emitted = 0;
    std::size_t removed = 0;
    std::size_t lost = 0; // particles whose state stopped being finite (never expected)
};

class Fluid final : public NxFluid {
public:
    // desc is valid (checked by the scene).
    Fluid(Scene& scene, const NxFluidDesc& desc, float timeScale, const ErrorReport& report);
    NxFluidEmitter* createEmitter(const NxFluidEmitterDesc& desc) override;
    void releaseEmitter(NxFluidEmitter& emitter) override;
    NxU32 getNbEmitters() const override { return static_cast<NxU32>(emitters_.size()); }
    NxU32 getMaxParticles() const override { return static_cast<NxU32>(store_.capacity()); }
    NxScene& getScene() const override;

    void step(const FluidStepContext& context);
    // Copies the particles into the caller's write buffers.
    void writeResults() const;
    const FluidStepCounts& lastStep() const { return counts_; }
    std::size_t memoryBytes() const;
    const FluidParameters& parameters() const { return params_; }

private:
    void addInitialParticles(const NxParticleData& data);
    void computeAccelerations(const FluidStepContext& context);
    void integrate(const FluidStepContext& context, std::size_t begin, std::size_t end);

    Scene& scene_;
    const ErrorReport& report_;
    FluidParameters params_;
    NxParticleData writeData_;
    float timeScale_;
    bool enabled_;
    ParticleStore store_;
    std::vector<std::unique_ptr<Emitter>> emitters_;
    std::vector<EmitterOpening> openings_;
    NxU32 emittersMade_ = 0;
    FluidStepCounts counts_;
};

} // namespace fluidsdk
