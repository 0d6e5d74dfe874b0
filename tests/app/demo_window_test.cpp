// The demo window in this process, on the display the tests run on (Xvfb):
// startDemo with its real window and render thread, the main-thread message
// loop, keys sent through the X server with xdotool, and the ways a run ends.
#include "app/demo_window.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/murvane.h"
#include "platform/display_mode.h"
#include "platform/messages.h"
#include "render/demo.h"

#include "command_output.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Drives the demo window inside the test process: a suite-wide engine startup, then for each test
// options reset to a small windowed stability test, startDemo to create the window and render
// thread, and the platform message loop run on the main thread while a second thread sends keys or
// posts messages. The loop returns only once a quit message arrives, so every driver ends by
// closing the window, pressing Escape or posting quit itself, and runLoopWhile posts one on
// failure so a failed test cannot hang. After the loop the tests read shared state: startup
// options, the demo's flags, run stats and the window state, and TearDown stops the demo.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The window of this process that is shown, given the keyboard focus.
std::string visibleWindowId()
{
    // search --sync waits until a visible window of this process exists; its output has one id per
    // line and the first is taken.
    const std::string windows = commandOutput("xdotool search --sync --onlyvisible --pid " + std::to_string(getpid()));
    const std::string id = windows.substr(0, windows.find('\n'));
    if (!id.empty())
        std::system(("xdotool windowfocus --sync " + id).c_str());
    return id;
}

// Types keys, as a user would, into this process's visible window.
void sendKeys(const std::string& keys)
{
    // An ASSERT in a void helper only returns from it; the caller sees the failure through
    // HasFailure.
    ASSERT_FALSE(visibleWindowId().empty()) << "no visible window of this process";
    // A 20 ms delay between keys lets each key reach the window procedure in turn.
    ASSERT_EQ(std::system(("xdotool key --delay 20 " + keys).c_str()), 0);
}

struct DemoWindow : ::testing::Test {
    // Runs once for the suite: the engine singleton is started before the first test and shut down
    // after the last, so all tests share it.
    static void SetUpTestSuite()
    {
        // The scene reads its pictures from data/ beside the program.
        ASSERT_EQ(chdir(CASCADIUM_BIN_DIR), 0);
        Murvane_nsp::Murvane::getInstance()->startup(2, 1, nullptr);
    }
    static void TearDownTestSuite() { Murvane_nsp::Murvane::getInstance()->shutdown(nullptr); }

    void SetUp() override
    {
        // Each test starts from defaults: no GUI, 320x240, no dialog callbacks and no quit request
        // left over from the previous test.
        core::StartupOptions& options = core::startupOptions();
        core::setDefaultOptions(options, 2);
        options.display_gui = 0;
        options.width = 320;
        options.height = 240;
        // Drops the callbacks a test set on the dialogs so they do not fire in later tests.
        app::demoDialogs() = {};
        app::demoWindowState().quitRequested = false;
    }
    // Stops whatever demo the test started; a stop after the run already ended does nothing, as
    // the minimising test checks.
    void TearDown() override { app::stopDemo(); }

    void configure(core::RunMode runMode, int width = 320, int height = 240, bool fullscreen = false)
    {
        core::StartupOptions& options = core::startupOptions();
        options.run_mode = runMode;
        options.width = width;
        options.height = height;
        options.fullscreen = fullscreen;
        // The run config is derived again from the changed options, so it matches them before
        // startDemo is called.
        core::deriveRunConfig(options, core::runConfig());
    }

    // Runs the message loop on this (the main) thread while driver acts from
    // another; returns once the loop took the quit message.
    static void runLoopWhile(const std::function<void()>& driver)
    {
        // The driver waits up to 1000 polls of 10 ms, about 10 s, for the render loop to be
        // active, since keys or messages sent earlier would find no running loop.
        std::thread thread([&] {
            EXPECT_TRUE(waitFor([] { return core::runStats().renderLoopActive.load(); })) << "the run loop never started";
            // HasFailure covers the whole test, so an assertion that failed inside the driver also
            // leads to the quit below.
            if (!HasFailure())
                driver();
            if (HasFailure())
                platform::postQuitMessage(0); // the loop must end all the same
        });
        // Blocks this thread until the quit message; the join then waits for the driver to return.
        platform::runMessageLoop();
        thread.join();
    }

    static void post(platform::Message message, std::uintptr_t wParam = 0)
    {
        platform::postMessage(app::demoWindowState().window, message, wParam);
    }
};

TEST_F(DemoWindow, StabilityTestKeysFlipTheRunFlagsAndEscapeEndsTheProgram)
{
    configure(core::RunMode::StabilityTest);
    // The window and render thread run from here on; runLoopWhile then pumps their messages.
    ASSERT_TRUE(app::startDemo());
    runLoopWhile([] {
        // The keys flip the flags checked after the loop; F3 is sent last, so once the particle
        // type is lava the keys before it have been handled and Escape can close the window.
        sendKeys("F1 space p t c g i F3");
        ASSERT_TRUE(waitFor([] { return core::startupOptions().particle_type == core::ParticleType::Lava; }));
        sendKeys("Escape");
    });
    const core::StartupOptions& options = core::startupOptions();
    EXPECT_TRUE(render::demo().helpShown);
    EXPECT_FALSE(render::demo().particlesVisible);
    EXPECT_TRUE(physics::physicsStatus().physxPaused);
    EXPECT_FALSE(render::demo().temperatureGraphShown);
    EXPECT_EQ(options.sceneRendering, 0);
    EXPECT_EQ(options.gpuMonitoringShown, 0);
    EXPECT_EQ(options.display_information, 0);
    EXPECT_EQ(options.particle_type, core::ParticleType::Lava);
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr) << "Escape closed the window";
    EXPECT_FALSE(core::runStats().renderLoopActive);
}

// The key table straight through the window procedure, with no run going:
// each key's flag, and in a benchmark only I.
TEST_F(DemoWindow, KeyTableThroughTheWindowProcedure)
{
    // Calls the window procedure directly with no window; a return of 0 means the key was handled
    // and 1 that it was not.
    const auto press = [](std::uintptr_t key) { return app::demoWindowProc(nullptr, platform::Message::KeyDown, key, 1); };
    configure(core::RunMode::StabilityTest);
    // Set first, so that R clearing it shows R was handled.
    core::runStats().firstSampleTaken = true;
    EXPECT_EQ(press('R'), 0);
    EXPECT_FALSE(core::runStats().firstSampleTaken);
    EXPECT_EQ(press(0x78), 0); // F9
    // exchange(false) reads the request and clears it, so the benchmark checks below start from
    // false.
    EXPECT_TRUE(render::demo().screenshotRequested.exchange(false));
    EXPECT_EQ(press(0x72), 0); // F3
    EXPECT_EQ(core::startupOptions().particle_type, core::ParticleType::Lava);
    EXPECT_EQ(press(0x73), 0); // F4
    EXPECT_EQ(core::startupOptions().particle_type, core::ParticleType::Point);
    EXPECT_EQ(press(0x71), 0); // F2
    EXPECT_EQ(core::startupOptions().particle_type, core::ParticleType::Smiley);
    EXPECT_EQ(press('K'), 0);
    EXPECT_TRUE(render::demo().statsDumpRequested.exchange(false));
    EXPECT_EQ(press('Q'), 1) << "an unlisted key";
    const auto pendingMouseInput = [] {
        // Reads the queue size under its input mutex.
        std::lock_guard lock(render::demo().navigation.inputMutex);
        return render::demo().navigation.pendingInput.size();
    };
    const std::size_t before = pendingMouseInput();
    // A left click at (10, 20) in the stability test queues one navigation input, while the
    // procedure still returns 1.
    EXPECT_EQ(app::demoWindowProc(nullptr, platform::Message::LeftButtonDown, 0, platform::packWords(10, 20)), 1);
    EXPECT_EQ(pendingMouseInput(), before + 1) << "mouse input goes to the camera navigation";

    configure(core::RunMode::Benchmark);
    core::runStats().firstSampleTaken = true;
    EXPECT_EQ(press('R'), 1);
    EXPECT_TRUE(core::runStats().firstSampleTaken) << "ignored in a benchmark";
    EXPECT_EQ(press(0x78), 1);
    EXPECT_FALSE(render::demo().screenshotRequested);
    EXPECT_EQ(press('K'), 1);
    EXPECT_FALSE(render::demo().statsDumpRequested);
    const std::size_t queued = pendingMouseInput();
    EXPECT_EQ(app::demoWindowProc(nullptr, platform::Message::LeftButtonDown, 0, 0), 1);
    EXPECT_EQ(pendingMouseInput(), queued) << "a benchmark ignores the mouse";
    const int shown = core::startupOptions().display_information;
    EXPECT_EQ(press('I'), 0);
    EXPECT_NE(core::startupOptions().display_information, shown);

    // Characters, right clicks and wheel turns are left unhandled in the benchmark.
    EXPECT_EQ(app::demoWindowProc(nullptr, platform::Message::Char, 'a', 0), 1);
    EXPECT_EQ(app::demoWindowProc(nullptr, platform::Message::RightButtonDown, 0, 0), 1);
    EXPECT_EQ(app::demoWindowProc(nullptr, platform::Message::MouseWheel, 0, 0), 1);
}

TEST_F(DemoWindow, BenchmarkTakesOnlyEscapeAndI)
{
    configure(core::RunMode::Benchmark);
    ASSERT_TRUE(app::startDemo());
    runLoopWhile([] {
        // The stability test's keys plus F2, with i last; display_information reaching 0 shows i,
        // and so the keys before it, were handled.
        sendKeys("F1 space p t c g F2 i");
        ASSERT_TRUE(waitFor([] { return core::startupOptions().display_information == 0; }));
        sendKeys("Escape");
    });
    const core::StartupOptions& options = core::startupOptions();
    EXPECT_FALSE(render::demo().helpShown);
    EXPECT_TRUE(render::demo().particlesVisible);
    EXPECT_FALSE(physics::physicsStatus().physxPaused);
    EXPECT_TRUE(render::demo().temperatureGraphShown);
    EXPECT_EQ(options.sceneRendering, 1);
    EXPECT_EQ(options.gpuMonitoringShown, 1);
    EXPECT_EQ(options.particle_type, core::ParticleType::Smiley);
    EXPECT_EQ(options.display_information, 0);
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, MinimisingEndsABenchmarkButNotAStabilityTest)
{
    configure(core::RunMode::Benchmark);
    ASSERT_TRUE(app::startDemo());
    // In a benchmark a minimise message alone ends the run, so the loop returns with no close
    // posted.
    runLoopWhile([] { post(platform::Message::Size, platform::kSizeMinimized); });
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);

    // Cleared as SetUp does, since the first run may have set it.
    app::demoWindowState().quitRequested = false;
    configure(core::RunMode::StabilityTest);
    ASSERT_TRUE(app::startDemo());
    runLoopWhile([] {
        post(platform::Message::Size, platform::kSizeMinimized);
        post(platform::Message::Command, app::kCommandAbout); // no About dialog in this build: nothing happens
        // Gives the render thread time to react to the minimise; the window and render loop must
        // still be live afterwards.
        std::this_thread::sleep_for(200ms);
        EXPECT_NE(app::demoWindowState().window.load(), nullptr);
        EXPECT_TRUE(core::runStats().renderLoopActive);
        post(platform::Message::Command, app::kCommandExit);
    });
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
    app::stopDemo(); // a second stop does nothing
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, WithTheStartupDialogOpenACloseHandsBackToItRunAfterRun)
{
    // Records each call of the start-button callback; each run disables the button at its start
    // and enables it at its end.
    std::vector<bool> startButton;
    int resultSteps = 0;
    app::demoDialogs().setStartButtonEnabled = [&](bool enabled) { startButton.push_back(enabled); };
    app::demoDialogs().resultsStep = [&] { ++resultSteps; };
    configure(core::RunMode::StabilityTest);
    for (int run = 0; run < 2; ++run) {
        app::demoWindowState().quitRequested = false; // as the dialog does before each run
        ASSERT_TRUE(app::startDemo());
        runLoopWhile([] {
            post(platform::Message::Close);
            // Waiting until the window is gone lets the close finish before the loop is quit.
            ASSERT_TRUE(waitFor([] { return app::demoWindowState().window.load() == nullptr; }));
            platform::postQuitMessage(0); // the dialog's quit; closing the demo posted none
        });
    }
    // Two runs give four calls, false then true each time, and resultsStep runs once per run.
    EXPECT_EQ(startButton, (std::vector<bool> {false, true, false, true}));
    EXPECT_EQ(resultSteps, 2);
}

TEST_F(DemoWindow, SizeLimitsAndTheMeasuredClientArea)
{
    // A width and height of 0 become 640x480, both in the run config and in the measured client
    // area.
    configure(core::RunMode::StabilityTest, 0, 0);
    ASSERT_TRUE(app::startDemo());
    EXPECT_EQ(core::runConfig().width, 640);
    EXPECT_EQ(core::runConfig().height, 480);
    EXPECT_EQ(app::demoWindowState().clientWidth, 640);
    EXPECT_EQ(app::demoWindowState().clientHeight, 480);
    runLoopWhile([] {
        // Read from the driver thread once the render loop is active, so the demo has already
        // taken its size.
        EXPECT_EQ(render::demo().width, 640);
        EXPECT_EQ(render::demo().height, 480);
        post(platform::Message::Close);
    });
}

TEST_F(DemoWindow, RequestLargerThanTheDesktopFailsWithTheWindowedMessageAlsoInFullScreen)
{
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::currentDisplayMode(desktop));
    // Both modes must fail the same way, with the windowed message, when the request is one pixel
    // wider than the desktop.
    for (const bool fullscreen : {false, true}) {
        configure(core::RunMode::StabilityTest, desktop.width + 1, 100, fullscreen);
        // Captures what startDemo writes to standard error; the \n\r breaks are part of the
        // expected text.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app::startDemo());
        const std::string error = testing::internal::GetCapturedStderr();
        const std::string expected = "Could not start in windowed mode:\n\rthe size of your desktop (" + std::to_string(desktop.width) + "x"
            + std::to_string(desktop.height) + ") is smaller than the required window size (" + std::to_string(desktop.width + 1)
            + "x100).\n\rPlease select another resolution.";
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // A failed start leaves no window behind.
        EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
    }
}

TEST_F(DemoWindow, FullScreenInAModeTheDisplayLacksFails)
{
    // A 1000x700 full-screen mode is one the test display does not offer; the switch fails and
    // displayModeChanged stays false, so there is nothing to restore.
    configure(core::RunMode::StabilityTest, 1000, 700, true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app::startDemo());
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("Could not switch to fullscreen mode.\n\rPlease try another resolution."), std::string::npos) << error;
    EXPECT_FALSE(app::demoWindowState().displayModeChanged);
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, FullScreenAtTheDisplaysOwnModeRunsAndRestoresOnStop)
{
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::currentDisplayMode(desktop));
    // The desktop's own mode, read just above, is one the display has, so the full-screen switch
    // succeeds and the client area fills the desktop.
    configure(core::RunMode::StabilityTest, desktop.width, desktop.height, true);
    ASSERT_TRUE(app::startDemo());
    EXPECT_TRUE(app::demoWindowState().displayModeChanged);
    EXPECT_EQ(app::demoWindowState().clientWidth, desktop.width);
    EXPECT_EQ(app::demoWindowState().clientHeight, desktop.height);
    runLoopWhile([] { post(platform::Message::Close); });
    // Ending the run restores the display mode, which clears displayModeChanged.
    EXPECT_FALSE(app::demoWindowState().displayModeChanged);
    EXPECT_EQ(app::demoWindowState().window.load(), nullptr);
}

} // namespace
