// A simulation scene: default material, timing, actors, compartments and fluids, and the step
// that advances them (on the calling thread, or on the scene's own thread with the asynchronous
// flag; spread over the SDK's worker pool with the multithreading flag).
#pragma once

#include <memory>
#include <vector>

#include <tbb/task_arena.h>

#include "fluidsdk/actor.h"
#include "fluidsdk/error_report.h"
#include "fluidsdk/fluid.h"
#include "fluidsdk/fluid_sdk.h"
#include "fluidsdk/material.h"
#include "fluidsdk/particle_collision.h"
#include "fluidsdk/rigid_body_solver.h"
#include "fluidsdk/scene_stats.h"
#include "fluidsdk/scene_stepper.h"

namespace fluidsdk {

class PhysicsSdk;

class Compartment final : public NxCompartment {
public:
    explicit Compartment(const NxCompartmentDesc& desc)
        : timeScale_(desc.timeScale)
    { }
    NxReal getTimeScale() const override { return timeScale_; }

private:
    float timeScale_;
};

class Scene final : public NxScene {
public:
    // desc is valid (checked by the SDK); pool is the shared worker pool.
    Scene(PhysicsSdk& sdk, const NxSceneDesc& desc, const ErrorReport& report, tbb::task_arena& pool);
    ~Scene() override;

    NxMaterial* getMaterialFromIndex(NxU32 index) override;
    void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) override;
    NxActor* createActor(const NxActorDesc& desc) override;
    NxCompartment* createCompartment(const NxCompartmentDesc& desc) override;
    NxFluid* createFluid(const NxFluidDesc& desc) override;
    void releaseFluid(NxFluid& fluid) override;
    NxU32 getNbActors() const override { return static_cast<NxU32>(actors_.size()); }
    NxU32 getNbFluids() const override { return static_cast<NxU32>(fluids_.size()); }
    NxVec3 getGravity() const override { return gravity_; }
    NxU32 getFlags() const override { return flags_; }
    NxSimulationType getSimType() const override { return NX_SIMULATION_SW; }
    bool simulate(NxReal elapsedTime) override;
    void flushStream() override;
    bool fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) override;
    const NxSceneStats2* getStats2() const override;

    bool ownsShape(const NxShape* shape) const;
    // Returns once no step of this scene is running (creation and release calls wait here).
    void waitForIdle();

private:
    void runStep();
    // pool: where the fluid passes are spread, or null for this thread alone.
    void stepOnThisThread(tbb::task_arena* pool);

    PhysicsSdk& sdk_;
    const ErrorReport& report_;
    tbb::task_arena& pool_;
    NxVec3 gravity_;
    NxU32 flags_;
    Material material_;

    // Timing: sub-step length, most sub-steps per simulate, method, time not yet simulated.
    float maxTimestep_;
    NxU32 maxIter_;
    NxTimeStepMethod method_;
    double timeOwed_ = 0;

    // The open step: sub-steps to run and their length, fixed by simulate.
    bool stepOpen_ = false;
    NxU32 pendingSubSteps_ = 0;
    double pendingDt_ = 0;
    RigidStepSettings rigidSettings_;

    std::vector<std::unique_ptr<Actor>> actors_;
    std::vector<std::unique_ptr<Compartment>> compartments_;
    std::vector<std::unique_ptr<Fluid>> fluids_;
    std::vector<CollisionShape> collisionShapes_;
    RigidBodySolver rigidSolver_;
    SceneStats stats_;
    long long steps_ = 0;
    std::unique_ptr<SceneStepper> stepper_; // only for asynchronous scenes
};

} // namespace fluidsdk
