// Emitter rates, the expected particle count and the scene layout.
#include "core/startup_options.h"
#include "physics/fluids.h"
#include "physics/physx_scenes.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// One row of the rate table: the particle budget and emitter count passed in, whether
// expectedParticleCount is told a preset is in use, and the per-emitter rate and expected particle
// count that must come out.
struct RateCase {
    int particles;
    unsigned emitters;
    bool preset;
    unsigned rate;
    unsigned expectedCount;
};

TEST(EmitterPlan, RatesAndExpectedCounts)
{
    const RateCase cases[] = {
        {120000, 4, false, 2000, 108000}, // defaults
        {60000, 7, true, 571, 58702}, // a preset on one GPU scene
        {200000, 2, false, 4333, 116910}, // capped at 65000 particles per emitter
    };
    for (const auto& c : cases) {
        core::StartupOptions options;
        core::setDefaultOptions(options, 2);
        options.particleCount = c.particles;
        const unsigned rate = physics::emitterRate(options, c.emitters);
        EXPECT_EQ(rate, c.rate) << c.particles << " on " << c.emitters;
        // The total passed to expectedParticleCount is built from the rate under test: rate times
        // the options' lifetime is added once per emitter and truncated to unsigned after each
        // addition. A wrong rate therefore also shows up in the count column.
        unsigned expected = 0;
        for (unsigned e = 0; e < c.emitters; ++e)
            expected = static_cast<unsigned>(expected + static_cast<double>(rate) * options.particles_lifetime);
        EXPECT_EQ(physics::expectedParticleCount(expected, c.preset), c.expectedCount) << c.particles << " on " << c.emitters;
    }
}

// With use_particle_count off, the rate no longer follows particleCount. Four emitters then get
// 500 each, and xtreme_burning raises that to 2000.
TEST(EmitterPlan, FixedRatesWithoutParticleBudget)
{
    core::StartupOptions options;
    core::setDefaultOptions(options, 2);
    options.use_particle_count = 0;
    EXPECT_EQ(physics::emitterRate(options, 4), 500u);
    options.xtreme_burning = 1;
    EXPECT_EQ(physics::emitterRate(options, 4), 2000u);
}

// Zero emitters must give a rate of 0, and a zero lifetime a finite 30000, instead of a result of
// dividing by zero.
TEST(EmitterPlan, DegenerateBudgetsStayFinite)
{
    core::StartupOptions options;
    core::setDefaultOptions(options, 2);
    EXPECT_EQ(physics::emitterRate(options, 0), 0u);
    options.particles_lifetime = 0.0f;
    EXPECT_EQ(physics::emitterRate(options, 4), 30000u);
}

TEST(SceneLayout, FollowsWhatTheSdkReports)
{
    core::StartupOptions options;
    core::setDefaultOptions(options, 2);
    options.num_fluid_emitters = 4;
    struct Case {
        unsigned ppus;
        bool hardware;
        bool multithreaded;
        bool oneEmitterPerFluid;
        physics::SceneLayout layout;
    };
    // Each row's layout reads as scene count, fluids per scene, emitters per fluid and compartment
    // pool size, and num_fluid_emitters stays 4 throughout. On the CPU the four emitters become
    // four scenes. With a PPU they become four fluids of one scene. On hardware without
    // oneEmitterPerFluid they become four emitters of one fluid. Only the threaded CPU row keeps a
    // pool of 4.
    const Case cases[] = {
        {0, false, true, true, {4, 1, 1, 4}},
        {0, false, false, true, {4, 1, 1, 0}},
        {1, false, true, true, {1, 4, 1, 0}},
        {0, true, true, false, {1, 1, 4, 0}},
    };
    for (const auto& c : cases) {
        options.multithreaded_physx = c.multithreaded;
        options.oneEmitterPerFluid = c.oneEmitterPerFluid;
        const physics::SceneLayout layout = physics::decideSceneLayout(c.ppus, c.hardware, options);
        EXPECT_EQ(layout.sceneCount, c.layout.sceneCount);
        EXPECT_EQ(layout.fluidsPerScene, c.layout.fluidsPerScene);
        EXPECT_EQ(layout.emittersPerFluid, c.layout.emittersPerFluid);
        EXPECT_EQ(layout.compartmentPoolSize, c.layout.compartmentPoolSize);
    }
}

TEST(EmitterPlan, OutOfRangeEmitterCountsAndLifetimesGetSoundValues)
{
    core::StartupOptions options {};
    core::setDefaultOptions(options, 2);
    // Requested emitter counts are clamped into 1..64: -5 and 0 give 1, while 65 and 1000 give 64.
    // On the CPU path the scene count follows the clamped value.
    const std::pair<int, unsigned> emitters[] = {{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {64, 64}, {65, 64}, {1000, 64}};
    for (const auto& [requested, used] : emitters) {
        options.num_fluid_emitters = requested;
        EXPECT_EQ(physics::fluidEmitterCount(options), used) << requested;
        EXPECT_EQ(physics::decideSceneLayout(0, false, options).sceneCount, used) << requested;
    }
    // Negative lifetimes, down to -1e30, become 0, while 15 and 0 pass unchanged.
    const std::pair<float, float> lifetimes[] = {{15.0f, 15.0f}, {0.0f, 0.0f}, {-3.0f, 0.0f}, {-1e30f, 0.0f}};
    for (const auto& [requested, used] : lifetimes) {
        options.particles_lifetime = requested;
        EXPECT_EQ(physics::particleLifetime(options), used) << requested;
    }
}

} // namespace
