// scene_frame_bench: frames per second of the demo's frame (simulation step,
// camera, scene passes with the 2048 x 2048 shadow map and the 64-tap lit
// pass, particles, overlay, presentation) in a window of the given size on
// the machine's OpenGL.
//   scene_frame_bench [width height seconds [SMILEY|LAVA|POINT]]   (default 800 600 10)
// With a particle look the fluids are first filled to their steady count
// (the default 120000 particles), then the frames are timed in that look.
// Run it under Xvfb when there is no display.
#include "app/frame_update.h"
#include "app/hardware_summary.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "platform/processors.h"
#include "platform/window.h"
#include "physics/simulation_threads.h"
#include "render/demo.h"

#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 10.0;
    const char* look = argc > 4 ? argv[4] : nullptr;

    StartupOptions& options = startupOptions();
    setDefaultOptions(options, platform::logicalProcessorCount());
    options.width = width;
    options.height = height;
    options.run_mode = RunMode::Benchmark;
    options.fullscreen = 0;
    deriveRunConfig(options, runConfig());

    platform::WindowOptions windowOptions;
    windowOptions.title = "scene_frame_bench";
    windowOptions.width = width;
    windowOptions.height = height;
    platform::Window* window = platform::createWindow(windowOptions);
    if (!window || !startSystemInfo(options) || !Murvane_nsp::Murvane::getInstance()->startup(2, 1, nullptr)) {
        std::fprintf(stderr, "scene_frame_bench: no window or engine (is a display available?)\n");
        return 1;
    }
    if (!initDemo(window, width, height)) {
        shutdownDemo();
        return 1;
    }
    std::printf("renderer: %s\n", Murvane_nsp::mvRenderer::getInstance()->getRendererName());
    Demo& d = demo();
    if (look) {
        options.particle_type = std::strcmp(look, "SMILEY") == 0 ? ParticleType::Smiley : std::strcmp(look, "LAVA") == 0 ? ParticleType::Lava : ParticleType::Point;
        // Steady state: the emitters have run for a whole particle lifetime.
        const int steps = static_cast<int>(options.particles_lifetime / 0.02f) + 10;
        for (int step = 0; step < steps; ++step) {
            beginPhysicsFrame(*d.physics, options);
            endPhysicsFrame(*d.physics, options, true);
        }
        std::printf("look %s with %u particles\n", look, totalParticleCount(*d.physics));
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        const auto now = Clock::now();
        renderFrame(std::chrono::duration<float>(now - last).count());
        last = now;
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::printf("%dx%d: %ld frames in %.2f s = %.2f frames per second\n", width, height, frames, elapsed, frames / elapsed);
    shutdownDemo();
    Murvane_nsp::Murvane::getInstance()->shutdown(nullptr);
    shutdownSystemInfo();
    platform::destroyWindow(window);
    return 0;
}
