// Releasing scenes, fluids and the SDK while asynchronous steps run is safe.
#include <thread>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

// The fluid's capacity is the buffer's id count. The emitter is attached only when createFluid
// succeeded, which gives each step particles to simulate.
NxFluid* addSprayingFluid(NxScene& scene, Particles& particles)
{
    addGround(scene);
    NxFluidDesc desc = demoLikeFluid(static_cast<NxU32>(particles.ids.size()));
    desc.particlesWriteData = particles.writeData();
    NxFluid* fluid = scene.createFluid(desc);
    if (fluid)
        fluid->createEmitter(emitterAt({0, 1, 0}, {0, 1, 0}, 10, 20000, 2));
    return fluid;
}

TEST(FluidTeardown, ReleasingWhileStepsRunWaitsForThem)
{
    // Each flag set is run for three rounds, each with a fresh SDK and three scenes built with
    // those flags.
    for (const NxU32 flags : {0x04u, 0x0Cu, 0x4Cu}) {
        SCOPED_TRACE(flags);
        for (int round = 0; round < 3; ++round) {
            NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080400, nullptr, nullptr, NxPhysicsSDKDesc(), nullptr, "id");
            ASSERT_TRUE(sdk);
            Particles a(3000), b(3000), c(3000);
            NxScene* first = makeScene(*sdk, flags);
            NxScene* second = makeScene(*sdk, flags);
            NxScene* third = makeScene(*sdk, flags);
            NxFluid* fluid = addSprayingFluid(*first, a);
            addSprayingFluid(*second, b);
            addSprayingFluid(*third, c);
            for (int k = 0; k < 5; ++k)
                ASSERT_TRUE(step(*first) && step(*second) && step(*third));
            // Steps in flight everywhere, then: a fluid released, a scene released, the SDK released.
            ASSERT_TRUE(first->simulate(kStep) && second->simulate(kStep) && third->simulate(kStep));
            // Released while first's step is in flight; the count must read 0 right away.
            first->releaseFluid(*fluid);
            EXPECT_EQ(first->getNbFluids(), 0u);
            // The second scene is released mid-step. The third scene must still accept a new box,
            // so releasing one scene does not block another.
            sdk->releaseScene(*second);
            EXPECT_NE(addBox(*third, {0, 3, 0}, {1, 1, 1}), nullptr);
            // The SDK is released with first and third still simulating; this must return without
            // hanging or crashing.
            sdk->release();
        }
    }
}

TEST(FluidTeardown, DifferentThreadsStepDifferentScenesAtOnce)
{
    SdkPtr sdk = makeSdk();
    Particles a(3000), b(3000);
    NxScene* first = makeScene(*sdk, 0x08);
    NxScene* second = makeScene(*sdk, 0x08);
    addSprayingFluid(*first, a);
    addSprayingFluid(*second, b);
    // The second scene is stepped on another thread while the main thread steps the first.
    std::thread other([&] {
        for (int k = 0; k < 30; ++k)
            ASSERT_TRUE(step(*second));
    });
    for (int k = 0; k < 30; ++k)
        ASSERT_TRUE(step(*first));
    other.join();
    // Both scenes start identical and take 30 steps each, so equal counts and positions show that
    // concurrent stepping kept their states apart.
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.pos, b.pos);
}

} // namespace
