// The physics state of one demo run: the SDK, its scene slots with their
// fluid slots and emitters, and the simulation threads' members. The demo
// object owns one PhysicsWorld; PhysicsStatus holds the process-wide flags
// that the overlay, the keys and the results read.
#pragma once

#include "fluidsdk/fluid_sdk.h"
#include "physics/aligned_buffer.h"
#include "physics/fluid_buffers.h"
#include "platform/auto_reset_event.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace physics {

struct FluidSlot {
    NxFluid* fluid = nullptr;
    std::vector<NxFluidEmitter*> emitters; // emitterCount entries, null until created
    unsigned emitterCount = 0;
    unsigned maxParticles = 0;
    unsigned rate = 1000; // particles per second
    float lifetime = 2.0f; // seconds

    FluidBuffers buffers; // the SDK's write buffers and live particle count
    AlignedBuffer<float> renderPositions; // the render thread's copy
    AlignedBuffer<float> renderLifetimes;
    unsigned renderParticles = 0; // particles in the render copy
    bool renderDataFresh = false; // set by a copy, cleared by the renderer
    // The renderer's 4-float copies (position, colour) for the point looks,
    // made by its first such draw.
    AlignedBuffer<float> rendererVertices;
    AlignedBuffer<float> rendererLifeFactors;
};

struct PhysicsSceneSlot {
    NxScene* scene = nullptr;
    std::vector<NxCompartment*> compartments;
    unsigned fluidCount = 0;
    unsigned nextCompartment = 0;
    std::vector<std::unique_ptr<FluidSlot>> fluids; // a failed fluid leaves a null entry

    std::atomic<bool> resultsReady {true};
    std::thread thread;
    std::atomic<int> threadId {0};
    std::atomic<bool> running {true};
    std::atomic<unsigned> stepsSinceSample {0};
    std::atomic<unsigned> totalSteps {0};
    std::unique_ptr<platform::AutoResetEvent> stepGo, stepDone;
    // Held around fetchResults and the render copy, so a copy never reads
    // buffers that a fetch is filling (uncontended when the events order them).
    std::mutex buffersMutex;
};

struct SceneLayout {
    unsigned sceneCount = 0;
    unsigned fluidsPerScene = 0;
    unsigned emittersPerFluid = 0;
    unsigned compartmentPoolSize = 0;
};

// Where an emitter's carrier box stands: on the circle of radius 15.
struct EmitterCarrier {
    float angle; // radians
    NxVec3 position;
};

struct PhysicsWorld {
    NxPhysicsSDK* sdk = nullptr;
    unsigned ppuCount = 0;
    bool hardwarePresent = false;
    int sdkVersion[3] = {0, 0, 0};
    SceneLayout layout;
    std::vector<std::unique_ptr<PhysicsSceneSlot>> sceneSlots;
    std::vector<EmitterCarrier> carriers;
    unsigned expectedParticleCount = 0;

    std::thread simulationThread;
    std::atomic<bool> simulationRunning {false};
    bool threadsStarted = false;
    std::unique_ptr<platform::AutoResetEvent> simulationStepGo, simulationStepDone;
};

struct PhysicsStatus {
    std::atomic<bool> physxHardwarePresent {false};
    std::atomic<bool> sceneOnHardware {false};
    std::atomic<bool> physxPaused {false};
    std::atomic<bool> hardwareCrash {false};
    std::atomic<int> simulationThreadId {0};
    std::atomic<unsigned> emitterRate {0};
};

PhysicsStatus& physicsStatus();

} // namespace physics
