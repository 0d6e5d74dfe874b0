// A running SDK with the demo's scenes built from the settings, for tests.
#pragma once

#include "core/startup_options.h"
#include "physics/fluids.h"
#include "physics/physx_scenes.h"
#include "physics/physx_startup.h"
#include "physics/scene_description.h"
#include "physics/simulation_threads.h"

#include <gtest/gtest.h>

#include <memory>

struct PhysicsFixture : ::testing::Test {
    StartupOptions options;
    std::unique_ptr<PhysicsWorld> worldStorage = std::make_unique<PhysicsWorld>();
    PhysicsWorld& world() { return *worldStorage; }

    void SetUp() override
    {
        setDefaultOptions(options, 2);
        physicsStatus().physxPaused = false;
        physicsStatus().hardwareCrash = false;
    }

    void build()
    {
        ASSERT_TRUE(startPhysXWithFallback(world(), options));
        createPhysicsScenes(world(), options, DemoSceneDescription {});
    }

    void TearDown() override
    {
        stopSimulationThreads(*worldStorage);
        releasePhysicsScenes(*worldStorage);
        stopPhysX(*worldStorage);
        physicsStatus().physxPaused = false;
    }

    // A fresh world and settings for the next case of a table.
    void restart()
    {
        TearDown();
        worldStorage = std::make_unique<PhysicsWorld>();
        SetUp();
    }
};
