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
    core::StartupOptions options;
    std::unique_ptr<physics::PhysicsWorld> worldStorage = std::make_unique<physics::PhysicsWorld>();
    physics::PhysicsWorld& world() { return *worldStorage; }

    void SetUp() override
    {
        core::setDefaultOptions(options, 2);
        physics::physicsStatus().physxPaused = false;
        physics::physicsStatus().hardwareCrash = false;
    }

    void build()
    {
        ASSERT_TRUE(physics::startPhysXWithFallback(world(), options));
        physics::createPhysicsScenes(world(), options, physics::DemoSceneDescription {});
    }

    void TearDown() override
    {
        physics::stopSimulationThreads(*worldStorage);
        physics::releasePhysicsScenes(*worldStorage);
        physics::stopPhysX(*worldStorage);
        physics::physicsStatus().physxPaused = false;
    }

    // A fresh world and settings for the next case of a table.
    void restart()
    {
        TearDown();
        worldStorage = std::make_unique<physics::PhysicsWorld>();
        SetUp();
    }
};
