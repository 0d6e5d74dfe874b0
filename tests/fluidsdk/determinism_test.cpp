// The same demo scenes give bit-identical particles whatever the number of workers and the
// stepping mode.
#include <tbb/global_control.h>

#include "fluid_test_support.h"
#include "physics/fluid_workloads.h"

using namespace fluidtest;

namespace {

// Builds a fresh SDK with the given worker count and steps the demo workload 90 times before
// hashing it. The count check (2 × 90 × 40 = 7200) and the lost-particle check make sure a hash
// mismatch comes from differing values, not from a differing population.
std::uint64_t demoHash(physics::SteppingMode mode, NxU32 workers)
{
    SdkPtr sdk = makeSdk(nullptr, workers);
    auto workload = physics::Workload::demo(*sdk, mode, 2);
    EXPECT_TRUE(workload->valid());
    EXPECT_TRUE(workload->step(90));
    EXPECT_EQ(workload->particles(), 2u * 90 * 40);
    for (NxScene* scene : workload->scenes())
        EXPECT_EQ(stat(*scene, "NumParticlesLost"), 0);
    return workload->stateHash();
}

TEST(FluidDeterminism, IdenticalParticlesWithOneTwoAndFourWorkersAndEveryMode)
{
    // Lifts TBB's parallelism cap to four threads while this object lives, so the four-worker run
    // can really spread its work.
    const tbb::global_control allowFour(tbb::global_control::max_allowed_parallelism, 4);
    // The one-worker hash is the reference that every other worker count and mode must match bit
    // for bit.
    const std::uint64_t reference = demoHash(physics::SteppingMode::Workers, 1);
    EXPECT_EQ(demoHash(physics::SteppingMode::Workers, 2), reference);
    EXPECT_EQ(demoHash(physics::SteppingMode::Workers, 4), reference);
    EXPECT_EQ(demoHash(physics::SteppingMode::ThreadPerScene, 0), reference);
    EXPECT_EQ(demoHash(physics::SteppingMode::SingleThreaded, 0), reference);
}

} // namespace
