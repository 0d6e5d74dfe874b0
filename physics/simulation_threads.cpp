// The three stepping modes. With threads_sync the render thread and each
// simulation thread pass one token through a go/done pair of auto-reset
// events, so one step runs per frame and a copy always sees a finished step.
#include "physics/simulation_threads.h"

#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "platform/processors.h"

#include <chrono>
#include <cstring>

namespace physics {

namespace {

// Every step advances 0.02 s as a single fixed substep. startStep and sceneStepThread set this
// timing before each step, replacing the timing chosen at scene creation.
constexpr float kStepSeconds = 0.02f;

void startStep(PhysicsSceneSlot& slot)
{
    // Must be paired with finishStep on the same slot before the next startStep; single-threaded
    // mode splits the pair across beginPhysicsFrame and endPhysicsFrame.
    slot.scene->setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
    slot.scene->simulate(kStepSeconds);
    slot.scene->flushStream();
}

// Ends the open step; a non-zero error state is a hardware failure and the
// step does not count.
void finishStep(PhysicsSceneSlot& slot)
{
    // Stays 0 unless fetchResults reports an error through the pointer.
    NxU32 errorState = 0;
    {
        // The lock keeps copyFluids and totalParticleCount from reading fluid buffers while
        // fetchResults fills them.
        std::lock_guard lock(slot.buffersMutex);
        slot.scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &errorState);
    }
    if (errorState != 0) {
        Murvane_nsp::mvTraceMgr::getInstance()->logTrace(
            Murvane_nsp::MV_TRACE_ERROR, "PhysX hardware crash detected (code=%d)", static_cast<int>(errorState));
        physicsStatus().hardwareCrash = true;
        // A failed step leaves both counters and resultsReady untouched, and hardwareCrash stays
        // set for other code to read.
        return;
    }
    slot.stepsSinceSample.fetch_add(1, std::memory_order_relaxed);
    slot.totalSteps.fetch_add(1, std::memory_order_relaxed);
    // In thread-per-scene mode, endPhysicsFrame copies a scene only when this flag shows a
    // finished step.
    slot.resultsReady = true;
}

void copyFluids(PhysicsSceneSlot& slot)
{
    std::lock_guard lock(slot.buffersMutex);
    for (auto& fluid : slot.fluids) {
        if (!fluid)
            continue;
        // Three floats per particle: 1000 live particles copy 3000 floats, that is 12000 bytes
        // with 4-byte floats.
        const size_t floats = static_cast<size_t>(fluid->buffers.count) * 3;
        std::memcpy(fluid->renderPositions.data(), fluid->buffers.positions.data(), floats * sizeof(float));
        std::memcpy(fluid->renderLifetimes.data(), fluid->buffers.lifetimes.data(), floats * sizeof(float));
        fluid->renderParticles = fluid->buffers.count;
        // The renderer clears this flag after using the copy.
        fluid->renderDataFresh = true;
    }
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void allScenesStepThread(PhysicsWorld* world, bool threadsSync)
{
    physicsStatus().simulationThreadId = platform::currentThreadId();
    while (world->simulationRunning) {
        // While paused, no step runs, but done is signalled on each 2 ms pass, so a wait on it
        // does not block.
        if (physicsStatus().physxPaused) {
            if (world->simulationStepDone)
                world->simulationStepDone->set();
            sleepMs(2);
            continue;
        }
        // With threads_sync, each step waits for the go token from endPhysicsFrame, or for the
        // first token set in beginPhysicsFrame.
        if (threadsSync)
            world->simulationStepGo->wait();
        // Re-checked after the wait because stopSimulationThreads sets go only to wake the thread
        // so that it exits.
        if (!world->simulationRunning)
            break;
        // Every scene starts before any scene is fetched, so the scenes' steps overlap instead of
        // running one after another.
        for (auto& slot : world->sceneSlots)
            startStep(*slot);
        for (auto& slot : world->sceneSlots)
            finishStep(*slot);
        if (threadsSync)
            world->simulationStepDone->set();
    }
}

void sceneStepThread(PhysicsSceneSlot* slot, bool threadsSync, bool affinity)
{
    if (affinity)
        platform::setCurrentThreadAffinity(0xFFFFFFFEu);
    slot->threadId = platform::currentThreadId();
    while (slot->running) {
        if (physicsStatus().physxPaused) {
            if (slot->stepDone)
                slot->stepDone->set();
            sleepMs(2);
            continue;
        }
        // The timing is set before waiting for go, so it is in place as soon as the token arrives.
        slot->scene->setTiming(kStepSeconds, 1, NX_TIMESTEP_FIXED);
        if (threadsSync)
            slot->stepGo->wait();
        if (!slot->running)
            break;
        slot->scene->simulate(kStepSeconds);
        slot->scene->flushStream();
        finishStep(*slot);
        if (threadsSync)
            slot->stepDone->set();
    }
}

} // namespace

SteppingMode steppingMode(const core::StartupOptions& options)
{
    // With multithreaded_physx off, threadPerScene is ignored.
    if (!options.multithreaded_physx)
        return SteppingMode::SingleThreaded;
    return options.threadPerScene ? SteppingMode::ThreadPerScene : SteppingMode::Workers;
}

void setSteppingMode(core::StartupOptions& options, SteppingMode mode)
{
    // Both flags are set together, so steppingMode(options) afterwards returns mode for each of
    // the three values.
    options.multithreaded_physx = mode != SteppingMode::SingleThreaded;
    options.multicore_cpu_physx = mode != SteppingMode::SingleThreaded;
    options.threadPerScene = mode == SteppingMode::ThreadPerScene;
}

const char* steppingModeName(SteppingMode mode)
{
    switch (mode) {
    case SteppingMode::SingleThreaded:
        return "single";
    case SteppingMode::Workers:
        return "workers";
    case SteppingMode::ThreadPerScene:
        return "thread-per-scene";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

void beginPhysicsFrame(PhysicsWorld& world, const core::StartupOptions& options)
{
    switch (steppingMode(options)) {
    case SteppingMode::SingleThreaded:
        // The single-threaded step starts here and is finished in endPhysicsFrame, so the render
        // work between the two calls overlaps the step.
        if (!physicsStatus().physxPaused) {
            for (auto& slot : world.sceneSlots)
                startStep(*slot);
        }
        break;
    case SteppingMode::Workers:
        // A joinable thread means the workers are already running, so later frames return at once.
        if (world.simulationThread.joinable())
            break;
        world.simulationRunning = true;
        if (options.threads_sync) {
            world.simulationStepGo = std::make_unique<platform::AutoResetEvent>();
            world.simulationStepDone = std::make_unique<platform::AutoResetEvent>();
        }
        world.simulationThread = std::thread(allScenesStepThread, &world, options.threads_sync != 0);
        // The initial token lets the first step run without waiting for a frame's end. Without
        // threads_sync the event is null and nothing is set.
        if (world.simulationStepGo)
            world.simulationStepGo->set();
        break;
    case SteppingMode::ThreadPerScene:
        // Cleared again by stopSimulationThreads, which allows a restart.
        if (world.threadsStarted)
            break;
        for (auto& slot : world.sceneSlots) {
            slot->running = true;
            if (options.threads_sync) {
                slot->stepGo = std::make_unique<platform::AutoResetEvent>();
                slot->stepDone = std::make_unique<platform::AutoResetEvent>();
            }
            slot->thread = std::thread(sceneStepThread, slot.get(), options.threads_sync != 0, options.thread_affinity != 0);
            if (slot->stepGo)
                slot->stepGo->set();
        }
        world.threadsStarted = true;
        break;
    }
}

void endPhysicsFrame(PhysicsWorld& world, const core::StartupOptions& options, bool particlesVisible)
{
    const bool paused = physicsStatus().physxPaused;
    const SteppingMode mode = steppingMode(options);
    // The single-threaded step is finished even when particles are hidden, so every startStep is
    // matched.
    if (mode == SteppingMode::SingleThreaded && !paused) {
        for (auto& slot : world.sceneSlots)
            finishStep(*slot);
    }
    // Hidden particles or a pause skip the copy and the done/go exchange, so with threads_sync the
    // threads stay at their go wait until the copying resumes.
    if (!particlesVisible || paused)
        return;

    switch (mode) {
    case SteppingMode::SingleThreaded:
        for (auto& slot : world.sceneSlots)
            copyFluids(*slot);
        break;
    case SteppingMode::Workers:
        // Waits for the thread's finished step, copies it, then hands the token back. Without
        // threads_sync there is no event, and the copy relies only on buffersMutex.
        if (world.simulationStepDone)
            world.simulationStepDone->wait();
        for (auto& slot : world.sceneSlots)
            copyFluids(*slot);
        if (world.simulationStepGo)
            world.simulationStepGo->set();
        break;
    case SteppingMode::ThreadPerScene:
        for (auto& slot : world.sceneSlots) {
            if (slot->stepDone) {
                slot->stepDone->wait();
                // With sync, a done signal means a pass finished, so the flag is forced true. The
                // exchange then clears it, so each step is copied at most once.
                slot->resultsReady = true;
            }
            if (slot->resultsReady.exchange(false))
                copyFluids(*slot);
            if (slot->stepGo)
                slot->stepGo->set();
        }
        break;
    }
}

void stopSimulationThreads(PhysicsWorld& world)
{
    // Every scene thread is told to stop and woken before any join, so no join waits on a thread
    // still blocked at its go event.
    for (auto& slot : world.sceneSlots) {
        slot->running = false;
        if (slot->stepGo)
            slot->stepGo->set();
    }
    for (auto& slot : world.sceneSlots) {
        if (slot->thread.joinable())
            slot->thread.join();
    }
    world.threadsStarted = false;

    world.simulationRunning = false;
    // The flag is cleared before go is set, so a woken thread fails the re-check and exits.
    if (world.simulationStepGo)
        world.simulationStepGo->set();
    if (world.simulationThread.joinable())
        world.simulationThread.join();
}

unsigned averageStepsPerSecond(PhysicsWorld& world, bool reset)
{
    if (world.sceneSlots.empty())
        return 0;
    unsigned sum = 0;
    for (auto& slot : world.sceneSlots)
        sum += reset ? slot->stepsSinceSample.exchange(0) : slot->stepsSinceSample.load();
    // Integer mean over scenes: counts of 50, 50 and 49 give 149 / 3 = 49.
    return sum / static_cast<unsigned>(world.sceneSlots.size());
}

unsigned averageTotalSteps(const PhysicsWorld& world)
{
    if (world.sceneSlots.empty())
        return 0;
    unsigned sum = 0;
    for (const auto& slot : world.sceneSlots)
        sum += slot->totalSteps.load();
    return sum / static_cast<unsigned>(world.sceneSlots.size());
}

unsigned totalParticleCount(PhysicsWorld& world)
{
    unsigned total = 0;
    for (auto& slot : world.sceneSlots) {
        // Locked per scene, so no count is read while fetchResults is updating it.
        std::lock_guard lock(slot->buffersMutex);
        for (const auto& fluid : slot->fluids) {
            if (fluid)
                total += fluid->buffers.count;
        }
    }
    return total;
}

void resetStepCounters(PhysicsWorld& world)
{
    for (auto& slot : world.sceneSlots) {
        // Each counter is cleared on its own; a thread stepping at the same time may add to it
        // again right away.
        slot->totalSteps = 0;
        slot->stepsSinceSample = 0;
    }
}

} // namespace physics
