// scene_frame_bench: the time of the demo's whole frame (simulation step,
// camera, scene passes with the 2048 x 2048 shadow map and the 64-tap lit
// pass, particles, post-process, background, progress bar, logos, overlay,
// presentation) in a window of the given size on the machine's OpenGL, in
// four configurations: plain, Post-FX (add_post_fx), More graphics load
// (increase_graphx_workload) and both. Each configuration is a fresh demo of
// a benchmark run whose fluids are first filled to their steady count (the
// default 120000 particles) in the chosen look. For the plain frame each of
// its parts is also timed alone, and the frame is set against their sum.
//   scene_frame_bench [width height seconds [SMILEY|LAVA|POINT [plain,postfx,load,both]]]
//   (defaults 800 600 10 SMILEY plain,postfx,load,both; seconds per configuration)
// Run it under Xvfb when there is no display.
#include "app/frame_update.h"
#include "app/hardware_summary.h"
#include "app/overlay.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/light.h"
#include "engine/murvane.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "physics/simulation_threads.h"
#include "platform/processors.h"
#include "platform/window.h"
#include "render/demo.h"
#include "render/hud_quads.h"
#include "render/scene_passes.h"

#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Configuration {
    std::string name;
    bool postFx;
    bool moreGraphicsLoad;
};

double millisecondsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Mean milliseconds of `part`, each run finished by the GPU before the next.
double timeAlone(int repeats, const std::function<void()>& part)
{
    double total = 0.0;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        part();
        glFinish();
        total += millisecondsSince(start);
    }
    return total / repeats;
}

// The plain frame's parts one by one, in the frame's order.
std::vector<std::pair<std::string, double>> timeParts(render::Demo& d, int repeats)
{
    core::StartupOptions& options = core::startupOptions();
    std::vector<std::pair<std::string, double>> parts;
    parts.emplace_back("simulation step", timeAlone(repeats, [&] {
        physics::beginPhysicsFrame(*d.physics, options);
        physics::endPhysicsFrame(*d.physics, options, true);
    }));
    render::PassRecord record = render::makePassRecord(d);
    Murvane_nsp::mvLight* light = d.scene.lightList.front();
    record.light = light;
    record.lightPosition = light->getTripod()->getAbsolutePosition();
    record.lightDirection = light->getTripod()->getDirection();
    parts.emplace_back("ambient pass", timeAlone(repeats, [&] { render::ambientPass(d.scene, record, 0.0f); }));
    parts.emplace_back("shadow pass", timeAlone(repeats, [&] { render::shadowPass(d.scene, record, 0.0f); }));
    parts.emplace_back("lit pass", timeAlone(repeats, [&] { render::litPass(d.scene, record, 0.0f); }));
    parts.emplace_back("progress bar and logos", timeAlone(repeats, [&] {
        render::advanceAndDrawProgressBar(d.hud, 0.0f, core::runConfig().durationMs);
        render::drawLogos(d.hud, 0.0f);
    }));
    parts.emplace_back("overlay", timeAlone(repeats, [&] { app::drawOverlay(d); }));
    parts.emplace_back("presentation", timeAlone(repeats, [] { Murvane_nsp::Murvane::getInstance()->displayCurrentRenderWindow(); }));
    return parts;
}

// Frame milliseconds of one configuration; -1 when the demo cannot start.
double runConfiguration(
    const Configuration& configuration, int width, int height, double seconds, core::ParticleType look, bool timePartsAlone)
{
    core::StartupOptions& options = core::startupOptions();
    core::setDefaultOptions(options, platform::logicalProcessorCount());
    options.width = width;
    options.height = height;
    options.run_mode = core::RunMode::Benchmark;
    options.fullscreen = 0;
    options.particle_type = look;
    options.add_post_fx = configuration.postFx;
    options.increase_graphx_workload = configuration.moreGraphicsLoad;
    core::deriveRunConfig(options, core::runConfig());

    platform::WindowOptions windowOptions;
    windowOptions.title = "scene_frame_bench";
    windowOptions.width = width;
    windowOptions.height = height;
    platform::Window* window = platform::createWindow(windowOptions);
    if (!window || !render::initDemo(window, width, height)) {
        render::shutdownDemo();
        if (window)
            platform::destroyWindow(window);
        return -1.0;
    }
    render::Demo& d = render::demo();
    // Steady state: the emitters have run for a whole particle lifetime.
    const int steps = static_cast<int>(options.particles_lifetime / 0.02f) + 10;
    for (int step = 0; step < steps; ++step) {
        physics::beginPhysicsFrame(*d.physics, options);
        physics::endPhysicsFrame(*d.physics, options, true);
    }
    const unsigned particles = physics::totalParticleCount(*d.physics);
    // Measured frames: after the warm-up, with the progress bar.
    app::renderFrame(0.02f);
    core::runStats().benchmarkStarted = true;

    const auto start = Clock::now();
    auto last = start;
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds * 1000.0 || frames < 3) {
        const auto now = Clock::now();
        app::renderFrame(std::chrono::duration<float>(now - last).count());
        last = now;
        ++frames;
        elapsed = millisecondsSince(start);
    }
    const double frameMs = elapsed / frames;
    std::printf("%-20s %10.1f %10.2f %10ld %10u\n", configuration.name.c_str(), frameMs, 1000.0 / frameMs, frames, particles);

    if (timePartsAlone) {
        double sum = 0.0;
        std::printf("  its parts alone (ms):");
        for (const auto& [name, ms] : timeParts(d, static_cast<int>(std::max(frames, 3L)))) {
            std::printf(" %s %.1f;", name.c_str(), ms);
            sum += ms;
        }
        std::printf(" sum %.1f; frame / sum = %.2f\n", sum, frameMs / sum);
    }
    std::fflush(stdout);
    render::shutdownDemo();
    platform::destroyWindow(window);
    return frameMs;
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 10.0;
    const char* lookName = argc > 4 ? argv[4] : "SMILEY";
    const std::string wanted = argc > 5 ? argv[5] : "plain,postfx,load,both";
    const core::ParticleType look = std::strcmp(lookName, "SMILEY") == 0 ? core::ParticleType::Smiley
        : std::strcmp(lookName, "LAVA") == 0                             ? core::ParticleType::Lava
                                                                         : core::ParticleType::Point;

    core::StartupOptions& options = core::startupOptions();
    core::setDefaultOptions(options, platform::logicalProcessorCount());
    if (!app::startSystemInfo(options, true) || !Murvane_nsp::Murvane::getInstance()->startup(2, 1, nullptr)) {
        std::fprintf(stderr, "scene_frame_bench: no engine (is a display available?)\n");
        return 1;
    }
    const Configuration all[] = {{"plain", false, false}, {"postfx", true, false}, {"load", false, true}, {"both", true, true}};
    std::printf("%dx%d, look %s, %.0f s per configuration\n", width, height, lookName, seconds);
    std::printf("%-20s %10s %10s %10s %10s\n", "configuration", "frame ms", "frames/s", "frames", "particles");
    int status = 0;
    std::stringstream list(wanted);
    for (std::string name; std::getline(list, name, ',');) {
        const Configuration* configuration = nullptr;
        for (const Configuration& c : all)
            if (c.name == name)
                configuration = &c;
        if (!configuration) {
            std::fprintf(stderr, "scene_frame_bench: unknown configuration %s (plain, postfx, load, both)\n", name.c_str());
            status = 1;
            continue;
        }
        if (runConfiguration(*configuration, width, height, seconds, look, configuration->name == "plain") < 0.0) {
            std::fprintf(stderr, "scene_frame_bench: the demo could not start in configuration %s\n", name.c_str());
            status = 1;
        }
    }
    std::printf("renderer: %s\n", Murvane_nsp::mvRenderer::getInstance() ? Murvane_nsp::mvRenderer::getInstance()->getRendererName() : "");
    Murvane_nsp::Murvane::getInstance()->shutdown(nullptr);
    app::shutdownSystemInfo();
    return status;
}
