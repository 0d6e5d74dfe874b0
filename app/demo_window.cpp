// startDemo, stopDemo, closeDemo and the demo window's procedure.
#include "app/demo_window.h"

#include "app/render_thread.h"
#include "core/message_boxes.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "engine/trace_mgr.h"
#include "monitor/temperature_log.h"
#include "platform/auto_reset_event.h"
#include "platform/cursor.h"
#include "platform/display_mode.h"
#include "platform/display_server.h"
#include "platform/gl_context.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "render/camera_navigation.h"
#include "render/demo.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace app {

using platform::Message;

namespace {

// How long stopDemo waits for the render thread's ended event; the stderr message prints it as 60
// s (60000 / 1000).
constexpr unsigned kRenderThreadWaitMs = 60000;

// Wakes sleepUnlessQuit when a quit is requested.
std::mutex gQuitMutex;
// requestQuit sets quitRequested under gQuitMutex before notifying, so a sleeper that checks the
// predicate under the same lock cannot miss the wake-up.
std::condition_variable gQuitRequested;

// The thread's lambda holds its own copy of the shared event, so the ended->set() call always has
// a live event to signal.
struct RenderThread {
    std::thread thread;
    std::shared_ptr<platform::AutoResetEvent> ended; // set as the thread's last act
};

// startDemo assigns a new std::thread here, and assigning over a joinable one calls
// std::terminate, so each startDemo must follow the stopDemo of any earlier run.
RenderThread gRenderThread; // main thread only

// A width or height of 0 or less takes its default; neither may exceed the
// largest viewport the driver allows (unknown while it reads 0).
void applySizeLimits(core::RunConfig& config, int maxViewportWidth)
{
    // Example: width 0 and height 8192 with maxViewportWidth 4096 give 640 by 8192, then 640 by
    // 4096; height is capped by the same width limit.
    if (config.width <= 0)
        config.width = 640;
    if (config.height <= 0)
        config.height = 480;
    if (maxViewportWidth > 0) {
        if (config.width > maxViewportWidth)
            config.width = maxViewportWidth;
        if (config.height > maxViewportWidth)
            config.height = maxViewportWidth;
    }
}

// Returns null when the platform cannot make the window; callers then fail the start. A benchmark
// window cannot be minimized, and the menu commands arrive as Message::Command.
platform::Window* createDemoWindow(const core::RunConfig& config, bool fullscreen)
{
    platform::WindowOptions options;
    options.title = "Cascadium";
    options.width = config.width;
    options.height = config.height;
    options.centered = true;
    options.fullscreen = fullscreen;
    options.minimizable = config.runMode != core::RunMode::Benchmark;
    options.msaaSamples = config.msaaSamples;
    options.procedure = demoWindowProc;
    if (core::startupOptions().display_menu_bar)
        options.menuBar = {{"&File", {{"E&xit", kCommandExit}}}, {"&Help", {{"&About ...", kCommandAbout}}}};
    return platform::createWindow(options);
}

void measureClientArea(DemoWindowState& state, platform::Window* window)
{
    platform::getClientSize(window, state.clientWidth, state.clientHeight);
}

bool openFullscreenWindow(DemoWindowState& state, const core::RunConfig& config)
{
    if (!platform::changeDisplayMode(config.width, config.height, 32))
        return false;
    // Set before the window is made, so if creation fails startDemo still restores the mode and
    // the cursor.
    state.displayModeChanged = true;
    platform::showCursor(false);
    platform::Window* window = createDemoWindow(config, true);
    if (!window)
        return false;
    state.window = window;
    measureClientArea(state, window);
    return true;
}

// Needs no display mode change, so displayModeChanged stays false and the cursor stays shown.
bool openWindowedWindow(DemoWindowState& state, const core::RunConfig& config)
{
    platform::Window* window = createDemoWindow(config, false);
    if (!window)
        return false;
    // The window system scales the one picture it keeps to the sizes it shows.
    platform::setWindowIcon(window, dialogs::largeIconBitmap());
    state.window = window;
    measureClientArea(state, window);
    return true;
}

// Undoes both steps of openFullscreenWindow; clearing the flag stops stopDemo from restoring a
// second time.
void restoreDisplay(DemoWindowState& state)
{
    platform::showCursor(true);
    platform::restoreDisplayMode();
    state.displayModeChanged = false;
}

void toggle(std::atomic<bool>& flag) { flag = !flag; }

// Any nonzero value turns into 0 and 0 turns into 1, so a stored 3 reads 0 after one toggle.
void toggle(std::atomic<core::flag8>& flag) { flag = flag ? 0 : 1; }

// Keys: Escape and I in every run; the others only outside a benchmark.
// A handled key also gets default processing; any other key returns 1.
std::intptr_t onKeyDown(platform::Window* window, std::uintptr_t key, std::intptr_t lParam)
{
    core::StartupOptions& options = core::startupOptions();
    render::Demo& d = render::demo();
    if (key == platform::kKeyEscape) {
        closeDemo(window);
    } else if (key == 'I') {
        toggle(options.display_information);
    } else if (core::runConfig().runMode == core::RunMode::Benchmark) {
        return 1;
    } else {
        switch (key) {
        case platform::kKeyF1:
            toggle(d.helpShown);
            break;
        // Offsets from kKeyF1: 1 to 3 pick the particle type, 8 asks for a screenshot that
        // renderFrame takes and clears.
        case platform::kKeyF1 + 1:
            options.particle_type = core::ParticleType::Smiley;
            break;
        case platform::kKeyF1 + 2:
            options.particle_type = core::ParticleType::Lava;
            break;
        case platform::kKeyF1 + 3:
            options.particle_type = core::ParticleType::Point;
            break;
        case platform::kKeyF1 + 8:
            d.screenshotRequested = true;
            break;
        case platform::kKeySpace:
            toggle(d.particlesVisible);
            break;
        case 'P':
            toggle(physics::physicsStatus().physxPaused);
            break;
        case 'T':
            toggle(d.temperatureGraphShown);
            break;
        case 'C':
            toggle(options.sceneRendering);
            break;
        case 'R':
            core::runStats().firstSampleTaken = false;
            break;
        case 'K':
            d.statsDumpRequested = true;
            break;
        case 'G':
            toggle(options.gpuMonitoringShown);
            break;
        default:
            return 1;
        }
    }
    return platform::defaultWindowProc(window, Message::KeyDown, key, lParam);
}

} // namespace

// A function-local static, built on first use; C++ guarantees its initialization runs once even
// with concurrent callers.
DemoWindowState& demoWindowState()
{
    static DemoWindowState state;
    return state;
}

DemoDialogs& demoDialogs()
{
    static DemoDialogs dialogs;
    return dialogs;
}

// Returns false before any thread starts; on true the render thread is running and the client size
// is set.
bool startDemo()
{
    DemoWindowState& state = demoWindowState();
    core::RunConfig& config = core::runConfig();

    // An off-screen run has no desktop to fit in.
    platform::DisplayMode desktop;
    platform::currentDisplayMode(desktop);
    // The desktop check uses the requested size before applySizeLimits; a 1920x1080 desktop takes
    // 1280x1024 but rejects 2560x1440.
    if (!platform::offscreenVideo()
        && (static_cast<unsigned>(desktop.width) < static_cast<unsigned>(config.width)
            || static_cast<unsigned>(desktop.height) < static_cast<unsigned>(config.height))) {
        core::showErrorBox("Could not start in windowed mode:\n\rthe size of your desktop (%dx%d) is smaller than the required window "
                           "size (%dx%d).\n\rPlease select another resolution.",
            desktop.width, desktop.height, config.width, config.height);
        return false;
    }

    applySizeLimits(config, core::processValues().maxViewportWidth);

    // A physics-only run opens no window; the configured size stands in as the client area that
    // the results and score log report.
    if (config.physicsOnly) {
        state.displayModeChanged = false;
        state.clientWidth = config.width;
        state.clientHeight = config.height;
    } else if (config.fullscreen) {
        if (!openFullscreenWindow(state, config)) {
            if (state.displayModeChanged)
                restoreDisplay(state);
            core::showErrorBox("Could not switch to fullscreen mode.\n\rPlease try another resolution.");
            return false;
        }
    } else {
        state.displayModeChanged = false;
        if (!openWindowedWindow(state, config))
            return false;
    }

    // Read after the window is made, so a full-screen run records the mode it switched to.
    if (config.contestMode != 0) {
        platform::DisplayMode mode;
        platform::currentDisplayMode(mode);
        state.startDisplayWidth = mode.width;
        state.startDisplayHeight = mode.height;
    }

    // Cleared before the thread starts, because only the render thread sets it.
    state.startFailed = false;
    gRenderThread.ended = std::make_shared<platform::AutoResetEvent>();
    // The event is set after renderThreadMain returns and the thread's graphics state is released,
    // so stopDemo's wait covers both.
    gRenderThread.thread = std::thread([ended = gRenderThread.ended] {
        renderThreadMain();
        platform::releaseThreadGraphicsState();
        ended->set();
    });
    return true;
}

void requestQuit()
{
    {
        std::lock_guard lock(gQuitMutex);
        demoWindowState().quitRequested = true;
    }
    gQuitRequested.notify_all();
}

bool sleepUnlessQuit(unsigned milliseconds)
{
    std::unique_lock lock(gQuitMutex);
    // Returns at once when a quit is already requested; otherwise it returns true on a quit, or
    // false after the full timeout.
    return gQuitRequested.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return demoWindowState().quitRequested.load(); });
}

// Order: ask to quit, wait for the thread, join, destroy the window, then restore the display; the
// window outlives the thread that draws into it.
void stopDemo()
{
    DemoWindowState& state = demoWindowState();
    requestQuit();

    if (gRenderThread.thread.joinable()) {
        if (!gRenderThread.ended->waitFor(kRenderThreadWaitMs)) {
            // The engine and the demo object are still in use by the thread:
            // nothing may be torn down under it, so the process ends here.
            Murvane_nsp::mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_ERROR,
                "The render thread did not end within %u ms after the quit request; exiting.", kRenderThreadWaitMs);
            std::fprintf(stderr, "Cascadium: the run did not end within %u s after it was asked to; exiting without teardown.\n",
                kRenderThreadWaitMs / 1000);
            monitor::closeTemperatureLog();
            std::fflush(nullptr);
            // _Exit runs no destructors or atexit handlers, so the temperature log is closed and
            // every stream is flushed first.
            std::_Exit(kExitRunStuck);
        }
        // The event is set as the thread's last act, so this join returns promptly.
        gRenderThread.thread.join();
        gRenderThread.ended.reset();
    }

    // exchange leaves null behind, so a later stopDemo or Close finds no window to destroy twice.
    if (platform::Window* window = state.window.exchange(nullptr))
        platform::destroyWindow(window);

    if (state.displayModeChanged)
        restoreDisplay(state);
}

bool closeDemo(platform::Window*)
{
    stopDemo();
    DemoDialogs& dialogs = demoDialogs();
    // The results step comes after stopDemo, once the run's thread and window are gone.
    if (dialogs.resultsStep)
        dialogs.resultsStep();
    // With the start-up dialog open the user may start again; without it the quit message ends
    // runMessageLoop.
    if (dialogs.setStartButtonEnabled)
        dialogs.setStartButtonEnabled(true);
    else
        platform::postQuitMessage(0);
    return true;
}

std::intptr_t demoWindowProc(platform::Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case Message::Create:
        // The start button stays disabled while a demo window exists; closeDemo enables it again.
        if (demoDialogs().setStartButtonEnabled)
            demoDialogs().setStartButtonEnabled(false);
        return 0;
    case Message::Size:
        // Minimizing a benchmark while its render loop runs ends the run.
        if (core::runStats().renderLoopActive && wParam == platform::kSizeMinimized
            && core::runConfig().runMode == core::RunMode::Benchmark) {
            closeDemo(window);
            return 0;
        }
        break;
    // closeDemo destroys the window: nothing may reach it afterwards.
    case Message::Close:
        closeDemo(window);
        return 0;
    case Message::EraseBackground:
        // Returning 1 reports the background as erased, so once the demo is ready the system does
        // not clear over drawn frames.
        if (demoWindowState().demoReady)
            return 1;
        break;
    case Message::KeyDown:
        return onKeyDown(window, wParam, lParam);
    case Message::Char:
        // Only the Escape character ends the run; every other character returns 1 unprocessed.
        if (wParam != platform::kKeyEscape)
            return 1;
        closeDemo(window);
        return 0;
    case Message::Command:
        if (wParam == kCommandAbout && demoDialogs().aboutDialog)
            demoDialogs().aboutDialog(window);
        else if (wParam == kCommandExit) {
            closeDemo(window);
            return 0;
        }
        break;
    case Message::MouseMove:
    case Message::LeftButtonDown:
    case Message::LeftButtonUp:
    case Message::MouseWheel:
        // Mouse input steers the camera outside a benchmark; either way it returns 1 and skips
        // default processing.
        if (core::runConfig().runMode != core::RunMode::Benchmark)
            render::postNavigationMessage(render::demo(), message, wParam, lParam);
        return 1;
    case Message::RightButtonDown:
    case Message::RightButtonUp:
        return 1;
    }
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

} // namespace app
