// Start-up, scenes, fluids, emitters and the statistics dump on the real SDK.
#include "engine/trace_mgr.h"
#include "physics/scene_stats_dump.h"
#include "physics_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using SceneCreation = PhysicsFixture;

// With setDefaultOptions(options, 2) and no PhysX hardware the SDK reports no PPUs. Each of the
// four scene slots gets one fluid fed by one emitter at 2000 particles a second. The 108000 is the
// same expected count as the defaults row of the emitter-plan table.
TEST_F(SceneCreation, DefaultsMakeFourCpuScenesWithOneEmitterEach)
{
    build();
    EXPECT_EQ(physics::checkPhysXHardware(), 0u);
    EXPECT_EQ(world().ppuCount, 0u);
    EXPECT_FALSE(world().hardwarePresent);
    EXPECT_EQ(world().sdkVersion[2], 4);
    ASSERT_EQ(world().sceneSlots.size(), 4u);
    EXPECT_FALSE(physics::physicsStatus().sceneOnHardware);
    for (const auto& slot : world().sceneSlots) {
        ASSERT_EQ(slot->fluids.size(), 1u);
        ASSERT_NE(slot->fluids[0], nullptr);
        EXPECT_EQ(slot->fluids[0]->emitterCount, 1u);
        EXPECT_NE(slot->fluids[0]->emitters[0], nullptr);
        EXPECT_EQ(slot->fluids[0]->rate, 2000u);
        EXPECT_EQ(slot->compartments.size(), 4u) << "one compartment pool per scene in the threaded mode";
        // The fluid's position buffer must start on a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot->fluids[0]->buffers.positions.data()) % 16, 0u);
        // ground, four spheres, pillar and the carrier
        EXPECT_EQ(slot->scene->getNbActors(), 7u);
    }
    EXPECT_EQ(world().expectedParticleCount, 108000u);
    EXPECT_EQ(physics::physicsStatus().emitterRate.load(), 2000u);

    // There is one carrier per scene, each turned a quarter turn further than the last. Angles are
    // kept in radians and converted here, so the 1e-3 degree tolerance absorbs the rounding of pi.
    ASSERT_EQ(world().carriers.size(), 4u);
    const float expectedDegrees[] = {0, 90, 180, 270};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(world().carriers[i].angle * 180.0f / 3.14159265f, expectedDegrees[i], 1e-3f);
    EXPECT_NEAR(world().carriers[0].position.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(world().carriers[0].position.y, 0.5f);
    EXPECT_FLOAT_EQ(world().carriers[0].position.z, -15.0f);
}

TEST_F(SceneCreation, FluidsFillFromTheEmitters)
{
    // Stepping is single-threaded. After 25 frames every scene has emitted the same number of
    // particles, so scene 0's 1000 are a quarter of the 4000 total.
    options.multithreaded_physx = 0;
    build();
    for (int frame = 0; frame < 25; ++frame) {
        physics::beginPhysicsFrame(world(), options);
        physics::endPhysicsFrame(world(), options, true);
    }
    // 2000 particles per second for 0.5 s in each of four scenes
    EXPECT_EQ(physics::totalParticleCount(world()), 4000u);
    const physics::FluidSlot& fluid = *world().sceneSlots[0]->fluids[0];
    EXPECT_EQ(fluid.renderParticles, 1000u);
    EXPECT_TRUE(fluid.renderDataFresh);
    // Each particle's y position must be finite and its lifetime entry above 14.
    for (unsigned i = 0; i < fluid.renderParticles; ++i) {
        ASSERT_TRUE(std::isfinite(fluid.renderPositions.data()[3 * i + 1]));
        EXPECT_GT(fluid.renderLifetimes.data()[3 * i], 14.0f);
    }
}

TEST_F(SceneCreation, WithoutSphParticlesStillEmitAndFall)
{
    // With useSph off the fluids still emit: a single frame already leaves particles in the
    // scenes.
    options.useSph = 0;
    options.multithreaded_physx = 0;
    build();
    physics::beginPhysicsFrame(world(), options);
    physics::endPhysicsFrame(world(), options, true);
    EXPECT_GT(physics::totalParticleCount(world()), 0u);
}

TEST_F(SceneCreation, StatisticsDumpNumbersEveryScene)
{
    namespace fs = std::filesystem;
    // The trace manager writes Stats_log.txt into the current directory. The test therefore moves
    // into a per-process temporary directory and moves back before deleting it.
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("cascadium_stats_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    auto* trace = Murvane_nsp::mvTraceMgr::getInstance();
    trace->setTraceLevel(Murvane_nsp::MV_TRACE_INFO);
    trace->setLogFileName("Stats_");

    EXPECT_FALSE(physics::dumpPhysXSceneStats(world())) << "no SDK yet";
    build();
    EXPECT_TRUE(physics::dumpPhysXSceneStats(world()));
    // The log file is closed before it is opened for reading.
    trace->closeLogFile();
    std::ifstream in(dir / "Stats_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    fs::current_path(previous);
    fs::remove_all(dir);

    const std::string log = text.str();
    // Scenes 0 to 3 each get a numbered header, and no header for a fifth scene may appear.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(
            log.find("***************************************[ Stats of PhysX scene " + std::to_string(i) + ": ]***"), std::string::npos);
    EXPECT_NE(log.find(std::string(70, '*')), std::string::npos);
    EXPECT_NE(log.find("- "), std::string::npos);
    EXPECT_EQ(log.find("[ Stats of PhysX scene 4"), std::string::npos);
}

} // namespace
