// The three stepping modes, with and without frame synchronisation.
#include "physics_fixture.h"

#include <chrono>
#include <thread>

namespace {

struct ModeCase {
    const char* name;
    bool multithreaded;
    bool threadPerScene;
};

// The three stepping modes, given as the multithreaded_physx and threadPerScene values that select
// them. Later tests index this table: 1 is the single simulation thread and 2 is thread per scene.
const ModeCase kModes[] = {
    {"single-threaded", false, false},
    {"one simulation thread", true, false},
    {"thread per scene", true, true},
};

struct SimulationThreads : PhysicsFixture {
    // Each frame is one begin/end pair. particlesVisible goes to endPhysicsFrame, and passing
    // false lets a test hide the particles.
    void runFrames(int frames, bool particlesVisible = true)
    {
        for (int f = 0; f < frames; ++f) {
            physics::beginPhysicsFrame(world(), options);
            physics::endPhysicsFrame(world(), options, particlesVisible);
        }
    }
    // The options are set before build because build reads them. Tables that loop over modes call
    // restart so each mode gets a fresh world before the next useMode.
    void useMode(const ModeCase& mode, bool sync)
    {
        options.multithreaded_physx = mode.multithreaded;
        options.threadPerScene = mode.threadPerScene;
        options.threads_sync = sync;
        options.particleCount = 4000; // keep the scenes light
        build();
    }
};

TEST_F(SimulationThreads, SynchronisedModesStepOncePerFrame)
{
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.name);
        useMode(mode, true);
        runFrames(20);
        // The frame's copy waits for the step it released, so after 20
        // frames exactly 20 steps are done (threaded modes may have begun
        // the 21st, released by the last copy).
        const unsigned steps = physics::averageTotalSteps(world());
        EXPECT_GE(steps, 20u);
        EXPECT_LE(steps, 21u);
        // Sampling with true returns the steps counted so far and resets the count, so the call
        // with false right after it sees 0.
        EXPECT_EQ(physics::averageStepsPerSecond(world(), true), steps);
        EXPECT_EQ(physics::averageStepsPerSecond(world(), false), 0u) << "reset by the sample";
        EXPECT_GT(physics::totalParticleCount(world()), 0u);
        restart();
    }
}

TEST_F(SimulationThreads, PauseStopsSteppingAndHandOver)
{
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.name);
        useMode(mode, true);
        runFrames(5);
        // The test pauses, then waits 20 ms for any step already running to finish before it reads
        // the baseline.
        physics::physicsStatus().physxPaused = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const unsigned before = physics::averageTotalSteps(world());
        const unsigned particles = world().sceneSlots[0]->fluids[0]->renderParticles;
        runFrames(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Ten paused frames must neither step the scenes nor hand over new render particles.
        EXPECT_EQ(physics::averageTotalSteps(world()), before);
        EXPECT_EQ(world().sceneSlots[0]->fluids[0]->renderParticles, particles);
        physics::physicsStatus().physxPaused = false;
        runFrames(5);
        EXPECT_GT(physics::averageTotalSteps(world()), before);
        restart();
    }
}

TEST_F(SimulationThreads, HiddenParticlesWithholdStepsWhenSynchronised)
{
    // This uses only the single simulation thread mode, synchronised. Hiding the particles must
    // hold stepping back, allowing at most the one step the last visible frame released.
    useMode(kModes[1], true);
    runFrames(3);
    const unsigned before = physics::averageTotalSteps(world());
    runFrames(10, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(physics::averageTotalSteps(world()), before + 1);
}

TEST_F(SimulationThreads, UnsynchronisedThreadsStepFreely)
{
    for (int m = 1; m < 3; ++m) {
        SCOPED_TRACE(kModes[m].name);
        useMode(kModes[m], false);
        // Only threaded modes run here. One frame is begun and left open while the threads must
        // reach 30 steps on their own within 10 seconds. The frame is ended before restart.
        physics::beginPhysicsFrame(world(), options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (physics::averageTotalSteps(world()) < 30 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(physics::averageTotalSteps(world()), 30u) << "steps without any frame";
        physics::endPhysicsFrame(world(), options, true);
        EXPECT_GT(physics::totalParticleCount(world()), 0u);
        restart();
    }
}

TEST_F(SimulationThreads, TeardownWhileStepsRunIsSafe)
{
    for (const auto& mode : kModes) {
        // All six mode and sync combinations stop and release mid-run. restart's TearDown then
        // repeats these calls on the emptied world.
        for (bool sync : {true, false}) {
            useMode(mode, sync);
            runFrames(3);
            physics::stopSimulationThreads(world());
            physics::releasePhysicsScenes(world());
            EXPECT_TRUE(world().sceneSlots.empty());
            restart();
        }
    }
}

TEST(StepAverages, NoScenesGiveZero)
{
    // A default world with no scene slots gives 0 for both averages instead of dividing by zero
    // scenes.
    physics::PhysicsWorld world;
    EXPECT_EQ(physics::averageStepsPerSecond(world, true), 0u);
    EXPECT_EQ(physics::averageTotalSteps(world), 0u);
}

} // namespace
