// Defaults and the derivation of the run configuration.
#include "core/startup_options.h"

#include <gtest/gtest.h>

// Each expectation pins one value that setDefaultOptions writes, with the processor count passed
// in stored as logicalProcessorCount, so changing a default means changing this list with it.
TEST(StartupOptions, DefaultsAreTheDocumentedOnes)
{
    core::StartupOptions o;
    core::setDefaultOptions(o, 6);
    EXPECT_EQ(o.logicalProcessorCount, 6);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.run_mode, core::RunMode::StabilityTest);
    EXPECT_EQ(o.max_time, 60000);
    EXPECT_EQ(o.num_fluid_emitters, 4);
    EXPECT_EQ(o.maxParticlesPerFluid, 65000);
    EXPECT_EQ(o.particleCount, 120000);
    EXPECT_FLOAT_EQ(o.particles_lifetime, 15.0f);
    EXPECT_FLOAT_EQ(o.physx_fluid_velocity, 100.0f);
    EXPECT_FLOAT_EQ(o.physx_fluid_emitter_size, 0.2f);
    EXPECT_EQ(o.particle_type.load(), core::ParticleType::Smiley);
    EXPECT_FLOAT_EQ(o.light_pos_y, 30.0f);
    EXPECT_EQ(o.physx_gpu_heap_size, 256);
    EXPECT_EQ(o.threads_sync, 1);
    EXPECT_EQ(o.threadPerScene, 0);
}

// The deliberately odd inputs check normalisation rather than copying: fullscreen 5 comes out as 1
// in both fullscreen and reportFullscreen, and a max_time of 0 is replaced by 60000 ms.
TEST(RunConfig, DerivedFromSettings)
{
    core::StartupOptions o;
    core::setDefaultOptions(o, 2);
    o.fullscreen = 5;
    o.width = 1024;
    o.height = 768;
    o.run_mode = core::RunMode::Benchmark;
    o.msaa = 4;
    o.max_time = 0;
    // A frame limit of 77 passes through as maxFrames, yet timeBased still reads 1, so a frame
    // limit does not switch the run away from timing.
    o.max_frames = 77;
    core::RunConfig c;
    core::deriveRunConfig(o, c);
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_EQ(c.reportFullscreen, 1);
    EXPECT_EQ(c.width, 1024);
    EXPECT_EQ(c.height, 768);
    EXPECT_EQ(c.runMode, core::RunMode::Benchmark);
    EXPECT_EQ(c.msaaSamples, 4);
    EXPECT_EQ(c.durationMs, 60000u) << "a duration of 0 means the default minute";
    EXPECT_EQ(c.maxFrames, 77u);
    EXPECT_EQ(c.timeBased, 1);
}
