// The fluid benchmark's workloads against the program: the demo workload is the program's own
// scenes, and the portable build gives one validation hash however the fluid is stepped.
#include "physics/fluid_workloads.h"
#include "physics_fixture.h"

#include <tbb/global_control.h>

namespace {

struct SdkDeleter {
    void operator()(NxPhysicsSDK* sdk) const { sdk->release(); }
};
using SdkPtr = std::unique_ptr<NxPhysicsSDK, SdkDeleter>;

SdkPtr makeSdk(NxU32 workers, bool portable)
{
    NxPhysicsSDKDesc desc;
    desc.workerThreadCount = workers;
    desc.portableResults = portable;
    return SdkPtr(NxCreatePhysicsSDK(0x02080400, nullptr, nullptr, desc, nullptr, "fluid-workloads-test"));
}

std::uint64_t demoWorkloadHash(physics::SteppingMode mode, unsigned scenes, unsigned steps, NxU32 workers, bool portable)
{
    SdkPtr sdk = makeSdk(workers, portable);
    auto workload = physics::Workload::demo(*sdk, mode, scenes);
    EXPECT_TRUE(workload->valid());
    EXPECT_TRUE(workload->step(steps));
    EXPECT_EQ(workload->particles(), std::size_t {scenes} * steps * 40);
    return workload->stateHash();
}

using ProgramScenes = PhysicsFixture;

TEST_F(ProgramScenes, TheProgramsFourScenesAreTheDemoWorkload)
{
    struct Case {
        const char* name;
        bool multithreaded;
    };
    const Case cases[] = {{"default: one simulation thread on the worker pool", true}, {"single-threaded", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.multithreaded_physx = c.multithreaded;
        build();
        ASSERT_EQ(world().sceneSlots.size(), 4u);
        for (int frame = 0; frame < 40; ++frame) {
            physics::beginPhysicsFrame(world(), options);
            physics::endPhysicsFrame(world(), options, true);
        }
        physics::stopSimulationThreads(world());
        // A threaded run may have taken one step more than it drew frames.
        const unsigned steps = world().sceneSlots[0]->totalSteps;
        for (const auto& slot : world().sceneSlots)
            ASSERT_EQ(slot->totalSteps.load(), steps);
        ASSERT_GE(steps, 40u);
        EXPECT_EQ(physics::fluidStateHash(world()), demoWorkloadHash(physics::SteppingMode::Workers, 4, steps, 0, false));
        restart();
    }
}

TEST(FluidWorkloads, DemoWarmUpFillsTheFluidsAsTheProgramCountsThem)
{
    SdkPtr sdk = makeSdk(0, false);
    auto workload = physics::Workload::demo(*sdk, physics::SteppingMode::Workers, 1);
    ASSERT_TRUE(workload->valid());
    ASSERT_TRUE(workload->warmUp());
    // 2000 particles a second: more than 27000 (90 % of 30000) after 13.5 s, then 5 s more;
    // particles live 15 s, so the fluid holds its steady 30000.
    EXPECT_EQ(workload->stepsTaken(), 676u + 250u);
    EXPECT_EQ(workload->particles(), 30000u);
    EXPECT_GT(workload->averageNeighbours(), 0.0);
    EXPECT_GT(workload->averageDensity(), 0.0);
}

// A run's validation replays the scenes of its own settings in the portable build.
TEST(FluidWorkloads, RunValidationIsThePortableReplayOfTheRunsScenes)
{
    core::StartupOptions options;
    const std::uint64_t portable = demoWorkloadHash(physics::SteppingMode::Workers, 4, physics::kValidationSteps, 0, true);
    EXPECT_EQ(physics::portableValidationHash(options), portable);
    physics::setSteppingMode(options, physics::SteppingMode::SingleThreaded);
    EXPECT_EQ(physics::portableValidationHash(options), portable) << "whatever the run's stepping mode";
    options.num_fluid_emitters = 2;
    options.particleCount /= 2;
    EXPECT_EQ(
        physics::portableValidationHash(options), demoWorkloadHash(physics::SteppingMode::Workers, 2, physics::kValidationSteps, 0, true));
}

TEST(FluidWorkloads, ValidationHashIsTheSameForEveryRunModeAndWorkerCount)
{
    const tbb::global_control allowThree(tbb::global_control::max_allowed_parallelism, 3);
    const std::uint64_t reference = demoWorkloadHash(physics::SteppingMode::Workers, 2, 60, 1, true);
    EXPECT_EQ(demoWorkloadHash(physics::SteppingMode::Workers, 2, 60, 1, true), reference) << "a second run";
    EXPECT_EQ(demoWorkloadHash(physics::SteppingMode::Workers, 2, 60, 3, true), reference);
    EXPECT_EQ(demoWorkloadHash(physics::SteppingMode::ThreadPerScene, 2, 60, 0, true), reference);
    EXPECT_EQ(demoWorkloadHash(physics::SteppingMode::SingleThreaded, 2, 60, 0, true), reference);
    // The portable passes are really the ones stepped: their exact square roots change the bits.
    EXPECT_NE(demoWorkloadHash(physics::SteppingMode::Workers, 2, 60, 1, false), reference);
}

} // namespace
