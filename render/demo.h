// Demo: the demo object of a run. It holds every resource of one run; the
// render thread builds it with initDemo and releases it with shutdownDemo.
// The flags the demo window's keys flip on the main thread are atomics.
#pragma once

#include "monitor/gpu_monitoring.h"
#include "physics/physics_world.h"
#include "render/camera_navigation.h"
#include "render/hud_quads.h"
#include "render/particles.h"
#include "render/scene_setup.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {
class Window;
}
namespace Murvane_nsp {
class mvRenderWindow;
}

namespace render {

// inputFlags indices
inline constexpr int kInputDemoRunning = 0; // set last by initDemo, cleared first by shutdownDemo

struct Demo {
    Murvane_nsp::mvRenderWindow* renderWindow = nullptr;
    int width = 0; // client size the run draws at
    int height = 0;
    float sceneTime = 0.0f; // seconds of frame time since initDemo

    std::array<std::atomic<int>, 12> inputFlags {};

    // Run toggles, reset by every run.
    std::atomic<bool> particlesVisible {true};
    std::atomic<bool> helpShown {false};
    std::atomic<bool> temperatureGraphShown {true};
    std::atomic<bool> screenshotRequested {false};
    unsigned screenshotCounter = 0; // render thread; every run counts from 0

    int glMajor = 0; // OpenGL version of the run's window
    int glMinor = 0;
    SceneResources scene;
    ParticleResources particles;
    HudQuads hud;
    bool pointSpritesSupported = false; // the driver draws point sprites (LAVA look)
    CameraNavigation navigation;
    bool firstFrame = false; // set at the end of initDemo, cleared by the first drawScene

    std::unique_ptr<physics::PhysicsWorld> physics = std::make_unique<physics::PhysicsWorld>();
    std::atomic<bool> statsDumpRequested {false}; // key K; the dump runs on the render thread

    monitor::GpuMonitoring gpus;
    float runningTime = 0.0f; // seconds of frame time since the run loop started
    float lastTick = 0.0f; // runningTime at the last one-second reading
    float warmupStart = 0.0f; // sceneTime when the fluids were first full; 0: not yet
    unsigned particleTotal = 0;

    // Every member back to its run-start value, except the render window,
    // which initDemo releases itself.
    void reset(int clientWidth, int clientHeight);
};

// The process-wide demo object.
Demo& demo();

// Render thread. Builds the run's resources for the window's client area;
// false when the run cannot start (the reason was shown in an error box).
bool initDemo(platform::Window* window, int width, int height);
// Render thread of a physics-only run: the scenes, their fluids and the GPU
// monitoring, with no engine object and no GL call.
bool initPhysicsOnlyDemo(int width, int height);
// Render thread. Releases what initDemo or initPhysicsOnlyDemo made, also
// after a failed start.
void shutdownDemo();

} // namespace render
