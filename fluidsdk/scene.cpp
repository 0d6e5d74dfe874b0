// Scene: creation calls, timing and the step.
#include "fluidsdk/scene.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include "fluidsdk/descriptor_checks.h"
#include "fluidsdk/sdk.h"

namespace fluidsdk {

namespace {

// A sub-step is due when the time owed reaches it within this fraction (float time steps).
constexpr double kSubStepTolerance = 1e-5;

// Times arrive as floats; 0.02f is not 0.02. Taking each as the shortest decimal that names the
// same float makes rates and lifetimes add up over thousands of steps exactly as written.
double decimalSeconds(float seconds)
{
    // One byte is held back for the terminator. The text is the shortest decimal that reads back
    // as the same float.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, seconds);
    *result.ptr = '\0';
    // This parses that decimal as a double, so a float written as 0.02 becomes the double nearest
    // 0.02.
    return std::strtod(text, nullptr);
}

} // namespace

Scene::Scene(PhysicsSdk& sdk, const NxSceneDesc& desc, const ErrorReport& report, tbb::task_arena& pool)
    : sdk_(sdk)
    , report_(report)
    , pool_(pool)
    , gravity_(desc.gravity)
    , flags_(desc.flags)
    , material_(report)
    , maxTimestep_(desc.maxTimestep)
    , maxIter_(desc.maxIter)
    , method_(desc.timeStepMethod)
{
    // The lambda captures this, and steps run on the stepper thread only for scenes with this
    // flag. Otherwise simulate runs them itself.
    if (flags_ & NX_SF_SIMULATE_SEPARATE_THREAD)
        stepper_ = std::make_unique<SceneStepper>([this] { runStep(); });
}

// Resetting first waits for any running step and joins the thread before the actors and fluids it
// uses are destroyed.
Scene::~Scene() { stepper_.reset(); }

// Index 0 is the only material, the scene's default.
NxMaterial* Scene::getMaterialFromIndex(NxU32 index) { return index == 0 ? &material_ : nullptr; }

void Scene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    // !(x > 0) also rejects NaN.
    if (!(maxTimestep > 0) || !std::isfinite(maxTimestep) || maxIter == 0
        || (method != NX_TIMESTEP_FIXED && method != NX_TIMESTEP_VARIABLE)) {
        report_.refuse("setTiming: needs a positive finite sub-step, at least one sub-step and a known method");
        return;
    }
    maxTimestep_ = maxTimestep;
    maxIter_ = maxIter;
    method_ = method;
}

NxActor* Scene::createActor(const NxActorDesc& desc)
{
    if (!checkActorDesc(desc, report_))
        return nullptr;
    // Waiting first means push_back cannot reallocate actors_ while a step iterates it.
    waitForIdle();
    actors_.push_back(std::make_unique<Actor>(desc));
    // Capacity grows here while no step runs, ready for the shapes gathered at each sub-step.
    collisionShapes_.reserve(collisionShapes_.size() + desc.shapes.size());
    stats_.set(kStatActors, static_cast<long long>(actors_.size()));
    return actors_.back().get();
}

NxCompartment* Scene::createCompartment(const NxCompartmentDesc& desc)
{
    if (!checkCompartmentDesc(desc, report_))
        return nullptr;
    compartments_.push_back(std::make_unique<Compartment>(desc));
    return compartments_.back().get();
}

NxFluid* Scene::createFluid(const NxFluidDesc& desc)
{
    if (!checkFluidDesc(desc, report_))
        return nullptr;
    float timeScale = 1.0f;
    if (desc.compartment) {
        // The compartment must be one this scene created. Its time scale is read once, at fluid
        // creation.
        const auto owned
            = std::find_if(compartments_.begin(), compartments_.end(), [&](const auto& c) { return c.get() == desc.compartment; });
        if (owned == compartments_.end()) {
            report_.refuse("fluid: the compartment belongs to another scene");
            return nullptr;
        }
        timeScale = desc.compartment->getTimeScale();
    }
    waitForIdle();
    // Running out of memory for particle storage is reported as a refusal instead of reaching the
    // caller.
    try {
        fluids_.push_back(std::make_unique<Fluid>(*this, desc, timeScale, report_));
    } catch (const std::bad_alloc&) {
        report_.refuse("fluid: not enough memory for %u particles", desc.maxParticles);
        return nullptr;
    }
    stats_.set(kStatFluids, static_cast<long long>(fluids_.size()));
    return fluids_.back().get();
}

void Scene::releaseFluid(NxFluid& fluid)
{
    waitForIdle();
    const auto it = std::find_if(fluids_.begin(), fluids_.end(), [&](const auto& f) { return f.get() == &fluid; });
    if (it == fluids_.end()) {
        report_.refuse("releaseFluid: the fluid does not belong to this scene");
        return;
    }
    fluids_.erase(it);
    stats_.set(kStatFluids, static_cast<long long>(fluids_.size()));
}

bool Scene::ownsShape(const NxShape* shape) const
{
    for (const auto& actor : actors_)
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            if (actor->getShapes()[i] == shape)
                return true;
    return false;
}

void Scene::waitForIdle()
{
    if (stepper_)
        stepper_->wait();
}

bool Scene::simulate(NxReal elapsedTime)
{
    // isfinite also rejects NaN.
    if (!std::isfinite(elapsedTime) || elapsedTime < 0) {
        report_.refuse("simulate: elapsed time must be finite and not negative");
        return false;
    }
    // Calls to simulate and fetchResults must alternate.
    if (stepOpen_) {
        report_.refuse("simulate: the previous step has not been fetched");
        return false;
    }
    NxU32 subSteps = 0;
    const double elapsed = decimalSeconds(elapsedTime);
    double dt = decimalSeconds(maxTimestep_);
    if (method_ == NX_TIMESTEP_FIXED) {
        // Time accumulates. With dt 0.01 and elapsed 0.025, due is floor(2.5) = 2 and 0.005
        // carries over to the next call.
        timeOwed_ += elapsed;
        // The tolerance lets owed time such as 0.03 with dt 0.01 count as 3 sub-steps even if the
        // division lands just below 3.
        const double due = std::floor(timeOwed_ / dt + kSubStepTolerance);
        subSteps = static_cast<NxU32>(std::min<double>(due, maxIter_));
        timeOwed_ -= subSteps * dt;
        // Time beyond the sub-step budget is dropped rather than piling up.
        if (subSteps == maxIter_ && timeOwed_ >= dt)
            timeOwed_ = 0;
        // This clears a tiny negative remainder that the tolerance can leave.
        timeOwed_ = std::max(timeOwed_, 0.0);
    } else if (elapsed > 0) {
        // This takes enough sub-steps of at most dt to cover the elapsed time, then splits it
        // evenly: 0.025 with dt 0.01 gives 3 sub-steps of about 0.00833. When maxIter caps the
        // count, each sub-step can exceed maxTimestep. Zero elapsed gives no sub-steps.
        subSteps = static_cast<NxU32>(std::min<double>(std::ceil(elapsed / dt - kSubStepTolerance), maxIter_));
        subSteps = std::max<NxU32>(subSteps, 1);
        dt = elapsed / subSteps;
    }
    // Everything the step reads is fixed here, on the calling thread, before the step can start.
    pendingSubSteps_ = subSteps;
    pendingDt_ = dt;
    rigidSettings_.gravity = gravity_;
    rigidSettings_.skinWidth = sdk_.getParameter(NX_SKIN_WIDTH);
    rigidSettings_.sleepLinearVelocitySquared = sdk_.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED);
    rigidSettings_.sleepAngularVelocitySquared = sdk_.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED);
    rigidSettings_.friction = material_.contactFriction();
    rigidSettings_.restitution = material_.contactRestitution();
    stepOpen_ = true;
    // An asynchronous scene returns at once. Otherwise the whole step runs before simulate
    // returns.
    if (stepper_)
        stepper_->start();
    else
        runStep();
    return true;
}

// Steps start in simulate; there is no command buffer to flush.
void Scene::flushStream() { }

// errorState is always zeroed. The call fails without the rigid-body flag or an open step, and a
// non-blocking call fails while the step is still running.
bool Scene::fetchResults(NxSimulationStatus status, bool block, NxU32* errorState)
{
    if (errorState)
        *errorState = 0;
    if (!(status & NX_RIGID_BODY_FINISHED) || !stepOpen_)
        return false;
    if (stepper_) {
        if (block)
            stepper_->wait();
        else if (!stepper_->idle())
            return false;
    }
    // Fluids publish their results on the fetching thread, after the step is done.
    for (const auto& fluid : fluids_)
        fluid->writeResults();
    stepOpen_ = false;
    return true;
}

const NxSceneStats2* Scene::getStats2() const { return stats_.snapshot(); }

void Scene::runStep()
{
    if (!(flags_ & NX_SF_ENABLE_MULTITHREAD)) {
        stepOnThisThread(nullptr);
        return;
    }
    // The whole step, sequential parts included, runs inside the shared pool: the scene's own
    // thread waits there, and the pool's threads alone do the work of every scene in flight
    // instead of crowding the cores.
    runInPool(pool_, [this] { stepOnThisThread(&pool_); });
}

void Scene::stepOnThisThread(tbb::task_arena* pool)
{
    const auto started = std::chrono::steady_clock::now();
    // A null pool keeps all split work on this thread.
    const WorkSplitter splitter(pool);
    FluidStepCounts total;
    for (NxU32 k = 0; k < pendingSubSteps_; ++k) {
        rigidSettings_.dt = static_cast<float>(pendingDt_);
        rigidSolver_.step(actors_, rigidSettings_);
        // Shapes are regathered after the rigid solve, so fluids collide with bodies at their new
        // poses.
        gatherCollisionShapes(actors_, collisionShapes_);
        const FluidStepContext context {pendingDt_, gravity_, &collisionShapes_, splitter, &sdk_.sphKernels()};
        for (const auto& fluid : fluids_) {
            fluid->step(context);
            const FluidStepCounts& c = fluid->lastStep();
            total.emitted += c.emitted;
            total.removed += c.removed;
            total.lost += c.lost;
        }
    }
    // Particle and pair counts come from each fluid's last sub-step only, while emitted, removed
    // and lost are summed over all sub-steps.
    std::size_t memory = 0;
    long long awake = 0;
    for (const auto& fluid : fluids_) {
        total.particles += fluid->lastStep().particles;
        total.neighbourPairs += fluid->lastStep().neighbourPairs;
        memory += fluid->memoryBytes();
    }
    for (const auto& actor : actors_)
        awake += actor->simulated() && !actor->body().sleeping;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    // This counts sub-steps, not calls to simulate.
    steps_ += pendingSubSteps_;
    stats_.set(kStatParticles, static_cast<long long>(total.particles));
    stats_.set(kStatNeighbourPairs, static_cast<long long>(total.neighbourPairs));
    stats_.set(kStatParticlesEmitted, static_cast<long long>(total.emitted));
    stats_.set(kStatParticlesRemoved, static_cast<long long>(total.removed));
    stats_.set(kStatParticlesLost, static_cast<long long>(total.lost));
    stats_.set(kStatStepMicroseconds, elapsed.count());
    stats_.set(kStatSteps, steps_);
    stats_.set(kStatAwakeBodies, awake);
    stats_.set(kStatMemoryKilobytes, static_cast<long long>(memory / 1024));
}

} // namespace fluidsdk
