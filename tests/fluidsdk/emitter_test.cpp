// Emission counts, lifetimes, the particle cap and particle ids.
#include <algorithm>
#include <cmath>
#include <set>

#include "fluid_test_support.h"

using namespace fluidtest;

namespace {

// One emission case: the rate in particles per second, the number of kStep steps, and the total
// expected after them.
struct Flow {
    float rate;
    int steps;
    NxU32 expected;
};

TEST(FluidEmitter, EmitsRateTimesTimeExactlyOverManySteps)
{
    // Each expected value is rate × steps × 0.02 s, for example 2000 × 300 × 0.02 = 12000 and 37.5
    // × 400 × 0.02 = 300. At 1 particle/s a step yields 0.02 particle, so 499 steps (9.98) give 9
    // and 500 give 10. This checks that the fraction carries over between steps and is not rounded
    // up.
    const Flow flows[] = {{2000, 300, 12000}, {571, 500, 5710}, {37.5f, 400, 300}, {1, 499, 9}, {1, 500, 10}};
    for (const Flow& f : flows) {
        SCOPED_TRACE(f.rate);
        SdkPtr sdk = makeSdk();
        NxScene* scene = makeScene(*sdk, 0, {0, 0, 0});
        Particles particles(20000);
        NxFluidDesc desc = demoLikeFluid(20000);
        desc.simulationMethod = NX_F_NO_PARTICLE_INTERACTION;
        desc.particlesWriteData = particles.writeData();
        NxFluid* fluid = scene->createFluid(desc);
        ASSERT_TRUE(fluid);
        // Lifetime 0 is used, and the live count must equal the emitted total, so these runs
        // expect no particle to expire.
        NxFluidEmitter* emitter = fluid->createEmitter(emitterAt({0, 0, 0}, {0, 0, 1}, 1, f.rate, 0));
        ASSERT_TRUE(emitter);
        for (int i = 0; i < f.steps; ++i)
            ASSERT_TRUE(step(*scene));
        // The live count is written through numParticlesPtr during each step's fetch.
        EXPECT_EQ(particles.count, f.expected);
        EXPECT_EQ(emitter->getNbParticlesEmitted(), f.expected);
    }
}

TEST(FluidEmitter, ParticlesLiveExactlyTheirLifetime)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk, 0, {0, 0, 0});
    Particles particles(1000);
    NxFluidDesc desc = demoLikeFluid(1000);
    desc.simulationMethod = NX_F_NO_PARTICLE_INTERACTION;
    desc.particlesWriteData = particles.writeData();
    NxFluid* fluid = scene->createFluid(desc);
    // 50 particles per second, 1 per step, each living 1.5 s = 75 steps.
    ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 0, 0}, {0, 0, 1}, 1, 50, 1.5f)));
    // With one particle per step and a 75-step life, the count grows by one per step up to 75.
    // After that it holds there, as each new particle replaces the one that expires.
    for (int k = 1; k <= 200; ++k) {
        ASSERT_TRUE(step(*scene));
        ASSERT_EQ(particles.count, static_cast<NxU32>(std::min(k, 75)));
        // The particle emitted j steps ago has 1.5 - j * 0.02 s left; ids tell them apart.
        std::vector<float> left;
        // The life buffer uses a 12-byte stride, so particle i's remaining life sits at float
        // index 3i.
        for (NxU32 i = 0; i < particles.count; ++i)
            left.push_back(particles.life[3 * i]);
        // Sorting ascending and then reading from the back puts the youngest first: j = 0 is this
        // step's particle, with the full 1.5 s left.
        std::sort(left.begin(), left.end());
        for (NxU32 j = 0; j < left.size(); ++j)
            EXPECT_NEAR(left[left.size() - 1 - j], 1.5f - 0.02f * j, 1e-5f);
    }
}

// Two emitters at 5000/s would emit 100 particles per step each, far beyond the 500-particle cap.
// The test checks every step for three things: the cap holds, the ids are distinct and below the
// cap, and the cap is reached by the end.
TEST(FluidEmitter, MaxParticlesCapsEmissionAndIdsStayUnique)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk);
    addGround(*scene);
    Particles particles(500);
    NxFluidDesc desc = demoLikeFluid(500);
    desc.particlesWriteData = particles.writeData();
    NxFluid* fluid = scene->createFluid(desc);
    ASSERT_TRUE(fluid->createEmitter(emitterAt({0, 2, 0}, {0, 1, 0}, 20, 5000, 0.5f)));
    ASSERT_TRUE(fluid->createEmitter(emitterAt({2, 2, 0}, {0, 1, 0}, 20, 5000, 0.5f)));
    for (int k = 0; k < 120; ++k) {
        ASSERT_TRUE(step(*scene));
        ASSERT_LE(particles.count, 500u);
        // The set collapses duplicate ids, so a size equal to the count means every live id is
        // distinct.
        const std::set<NxU32> ids(particles.ids.begin(), particles.ids.begin() + particles.count);
        ASSERT_EQ(ids.size(), particles.count);
        // The largest id must be below maxParticles, so ids stay within 0..499.
        ASSERT_LT(*ids.rbegin(), 500u);
    }
    EXPECT_EQ(particles.count, 500u);
}

TEST(FluidEmitter, ShootsAlongItsAxisFromItsFrameShape)
{
    SdkPtr sdk = makeSdk();
    NxScene* scene = makeScene(*sdk, 0, {0, 0, 0});
    // The kinematic carrier's centre is at y = 0.5 and its half height is 0.5. The emitter's 0.6
    // offset above it puts the opening at (3, 1.1, 0).
    NxActor* carrier = addBox(*scene, {3, 0.5f, 0}, {0.25f, 0.5f, 0.25f}, 2.0f, true);
    Particles particles(100);
    NxFluidDesc desc = demoLikeFluid(100);
    desc.simulationMethod = NX_F_NO_PARTICLE_INTERACTION;
    desc.damping = 0;
    desc.particlesWriteData = particles.writeData();
    NxFluid* fluid = scene->createFluid(desc);
    NxFluidEmitterDesc e = emitterAt({0, 0.6f, 0}, {0, 1, 0}, 5, 50, 0);
    // Position jitter and angle spread are removed so that the emitted position and velocity can
    // be predicted exactly.
    e.randomPos = {0, 0, 0};
    e.randomAngle = 0;
    // With a frame shape, relPose is taken relative to the carrier's shape, not the world.
    e.frameShape = carrier->getShapes()[0];
    ASSERT_TRUE(fluid->createEmitter(e));
    ASSERT_TRUE(step(*scene));
    ASSERT_EQ(particles.count, 1u);
    // Emitted at (3, 1.1, 0) +- 0.1 in the opening at some moment of the step, so up to one step's
    // flight along the axis beyond it, then one step up at 5 m/s.
    EXPECT_NEAR(particles.pos[0], 3.0f, 0.1f + 1e-5f);
    // The bounds are 1.1 + 0.1 = 1.2 (emitted at the step's end) and 1.1 + 0.2 = 1.3 (emitted at
    // its start).
    EXPECT_GE(particles.pos[1], 1.1f + 5 * kStep - 1e-4f);
    EXPECT_LE(particles.pos[1], 1.1f + 2 * 5 * kStep + 1e-4f);
    EXPECT_NEAR(particles.vel[1], 5.0f, 1e-4f);
    // The kinematic carrier must stay at its pose after emitting from it.
    EXPECT_FLOAT_EQ(carrier->getGlobalPosition().y, 0.5f);
}

} // namespace
