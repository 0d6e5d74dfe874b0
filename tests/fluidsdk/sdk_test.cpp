// SDK creation, versions, the CPU-only answers, parameters and statistics.
#include <cmath>

#include "fluid_test_support.h"
#include "fluidsdk/fluid_sdk.h"

using namespace fluidtest;

namespace {

struct VersionCase {
    NxU32 word;
    bool served;
};

// Each case must either create an SDK with NXCE_NO_ERROR or return null with NXCE_WRONG_VERSION.
// The last case differs from a served word only in its lowest byte, so the check must compare the
// whole word.
TEST(FluidSdk, ServesVersions281To284Only)
{
    const VersionCase cases[] = {{0x02080100, true}, {0x02080200, true}, {0x02080300, true}, {0x02080400, true}, {0x02080000, false},
        {0x02080500, false}, {0x02070600, false}, {0x03000000, false}, {0x02080401, false}};
    for (const VersionCase& c : cases) {
        NxSDKCreateError error = NXCE_NO_ERROR;
        NxPhysicsSDK* sdk = NxCreatePhysicsSDK(c.word, nullptr, nullptr, NxPhysicsSDKDesc(), &error, "id");
        EXPECT_EQ(sdk != nullptr, c.served) << std::hex << c.word;
        EXPECT_EQ(error, c.served ? NXCE_NO_ERROR : NXCE_WRONG_VERSION);
        if (sdk)
            sdk->release();
    }
}

TEST(FluidSdk, RefusesAllocatorsAndInvalidDescriptors)
{
    CollectedErrors errors;
    NxSDKCreateError error = NXCE_NO_ERROR;
    int dummy = 0;
    // Any non-null allocator is expected to be refused with NXCE_ALLOCATOR_UNSUPPORTED.
    EXPECT_EQ(
        NxCreatePhysicsSDK(0x02080400, reinterpret_cast<NxUserAllocator*>(&dummy), &errors, NxPhysicsSDKDesc(), &error, "id"), nullptr);
    EXPECT_EQ(error, NXCE_ALLOCATOR_UNSUPPORTED);
    NxPhysicsSDKDesc bad;
    // A zero hwPageSize is expected to make the descriptor invalid.
    bad.hwPageSize = 0;
    EXPECT_EQ(NxCreatePhysicsSDK(0x02080400, nullptr, &errors, bad, &error, "id"), nullptr);
    EXPECT_EQ(error, NXCE_DESCRIPTOR_INVALID);
    // One message is expected per refusal, both sent to the same collector.
    EXPECT_EQ(errors.messages.size(), 2u);
}

TEST(FluidSdk, IsACpuEngineAndRefusesHardwareScenes)
{
    SdkPtr sdk = makeSdk();
    ASSERT_TRUE(sdk);
    EXPECT_EQ(sdk->getNbPPUs(), 0u);
    EXPECT_EQ(sdk->getHWVersion(), NX_HW_VERSION_NONE);
    NxSceneDesc desc;
    desc.simType = NX_SIMULATION_HW;
    EXPECT_EQ(sdk->createScene(desc), nullptr);
    desc.simType = NX_SIMULATION_SW;
    EXPECT_NE(sdk->createScene(desc), nullptr);
}

TEST(FluidSdk, KeepsKnownParametersAndRefusesOthers)
{
    SdkPtr sdk = makeSdk();
    EXPECT_TRUE(sdk->setParameter(NX_SKIN_WIDTH, 0.01f));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.01f);
    EXPECT_TRUE(sdk->setParameter(NX_CCD_EPSILON, 0.02f));
    // Both the unknown parameter 999 and the NaN value are refused. After the NaN refusal, the
    // parameter still reads its default of 0.0225.
    EXPECT_FALSE(sdk->setParameter(static_cast<NxParameter>(999), 1.0f));
    EXPECT_FALSE(sdk->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, NAN));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED), 0.0225f);
}

TEST(FluidSdk, StatisticsCountParticlesAndNeighbours)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk);
    addGround(*scene);
    Particles particles(4000);
    NxFluidDesc desc = demoLikeFluid(4000);
    desc.particlesWriteData = particles.writeData();
    NxFluid* fluid = scene->createFluid(desc);
    ASSERT_TRUE(fluid);
    // At 1000/s the emitter releases 20 particles per step, so 20 steps give up to 400, well
    // within the 4000 cap.
    ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 1, 0}, {0, 0, 1}, 3, 1000, 0)));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(step(*scene));
    EXPECT_EQ(stat(*scene, "NumParticles"), static_cast<NxI32>(particles.count));
    EXPECT_EQ(stat(*scene, "NumFluids"), 1);
    EXPECT_EQ(stat(*scene, "NumSteps"), 20);
    EXPECT_GT(stat(*scene, "NumNeighbourPairs"), 0);
    EXPECT_EQ(stat(*scene, "NumParticlesLost"), 0);
    const NxSceneStats2* stats = scene->getStats2();
    // For each statistic, the maximum must not be below the current value.
    for (NxU32 i = 0; i < stats->numStats; ++i)
        EXPECT_GE(stats->stats[i].maxValue, stats->stats[i].curValue);
}

TEST(FluidSdk, FixedTimingRunsWholeSubSteps)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk);
    NxU32 error = 1;
    scene->setTiming(0.004f, 4, NX_TIMESTEP_FIXED);
    // 0.02 / 0.004 = 5 sub-steps are due, but the limit of 4 caps them.
    ASSERT_TRUE(scene->simulate(0.02f)); // 5 sub-steps due, at most 4 run
    EXPECT_FALSE(scene->simulate(0.02f)); // the open step must be fetched first
    ASSERT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(stat(*scene, "NumSteps"), 4);
    scene->setTiming(0.02f, 1, NX_TIMESTEP_FIXED);
    // With a 0.02 sub-step, the first 0.01 runs nothing and the second completes one step, so the
    // total becomes 4 + 1 = 5.
    ASSERT_TRUE(scene->simulate(0.01f)); // half a sub-step: nothing yet
    ASSERT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error));
    ASSERT_TRUE(scene->simulate(0.01f));
    ASSERT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error));
    EXPECT_EQ(stat(*scene, "NumSteps"), 5);
    // No step is open, so there is nothing to fetch and the call fails.
    EXPECT_FALSE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true, &error));
}

} // namespace
