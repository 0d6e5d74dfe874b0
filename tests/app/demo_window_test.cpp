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
    const std::string windows = commandOutput("xdotool search --sync --onlyvisible --pid " + std::to_string(getpid()));
    const std::string id = windows.substr(0, windows.find('\n'));
    if (!id.empty())
        std::system(("xdotool windowfocus --sync " + id).c_str());
    return id;
}

// Types keys, as a user would, into this process's visible window.
void sendKeys(const std::string& keys)
{
    ASSERT_FALSE(visibleWindowId().empty()) << "no visible window of this process";
    ASSERT_EQ(std::system(("xdotool key --delay 20 " + keys).c_str()), 0);
}

struct DemoWindow : ::testing::Test {
    static void SetUpTestSuite()
    {
        // The scene reads its pictures from data/ beside the program.
        ASSERT_EQ(chdir(CASCADIUM_BIN_DIR), 0);
        Murvane_nsp::Murvane::getInstance()->startup(2, 1, nullptr);
    }
    static void TearDownTestSuite() { Murvane_nsp::Murvane::getInstance()->shutdown(nullptr); }

    void SetUp() override
    {
        StartupOptions& options = startupOptions();
        setDefaultOptions(options, 2);
        options.display_gui = 0;
        options.width = 320;
        options.height = 240;
        demoDialogs() = {};
        demoWindowState().quitRequested = false;
    }
    void TearDown() override { stopDemo(); }

    void configure(RunMode runMode, int width = 320, int height = 240, bool fullscreen = false)
    {
        StartupOptions& options = startupOptions();
        options.run_mode = runMode;
        options.width = width;
        options.height = height;
        options.fullscreen = fullscreen;
        deriveRunConfig(options, runConfig());
    }

    // Runs the message loop on this (the main) thread while driver acts from
    // another; returns once the loop took the quit message.
    static void runLoopWhile(const std::function<void()>& driver)
    {
        std::thread thread([&] {
            EXPECT_TRUE(waitFor([] { return runStats().renderLoopActive.load(); })) << "the run loop never started";
            if (!HasFailure())
                driver();
            if (HasFailure())
                platform::postQuitMessage(0); // the loop must end all the same
        });
        platform::runMessageLoop();
        thread.join();
    }

    static void post(platform::Message message, std::uintptr_t wParam = 0)
    {
        platform::postMessage(demoWindowState().window, message, wParam);
    }
};

TEST_F(DemoWindow, StabilityTestKeysFlipTheRunFlagsAndEscapeEndsTheProgram)
{
    configure(RunMode::StabilityTest);
    ASSERT_TRUE(startDemo());
    runLoopWhile([] {
        sendKeys("F1 space p t c g i F3");
        ASSERT_TRUE(waitFor([] { return startupOptions().particle_type == ParticleType::Lava; }));
        sendKeys("Escape");
    });
    const StartupOptions& options = startupOptions();
    EXPECT_TRUE(demo().helpShown);
    EXPECT_FALSE(demo().particlesVisible);
    EXPECT_TRUE(physicsStatus().physxPaused);
    EXPECT_FALSE(demo().temperatureGraphShown);
    EXPECT_EQ(options.sceneRendering, 0);
    EXPECT_EQ(options.gpuMonitoringShown, 0);
    EXPECT_EQ(options.display_information, 0);
    EXPECT_EQ(options.particle_type, ParticleType::Lava);
    EXPECT_EQ(demoWindowState().window.load(), nullptr) << "Escape closed the window";
    EXPECT_FALSE(runStats().renderLoopActive);
}

// The key table straight through the window procedure, with no run going:
// each key's flag, and in a benchmark only I.
TEST_F(DemoWindow, KeyTableThroughTheWindowProcedure)
{
    const auto press = [](std::uintptr_t key) { return demoWindowProc(nullptr, platform::Message::KeyDown, key, 1); };
    configure(RunMode::StabilityTest);
    runStats().firstSampleTaken = true;
    EXPECT_EQ(press('R'), 0);
    EXPECT_FALSE(runStats().firstSampleTaken);
    EXPECT_EQ(press(0x78), 0); // F9
    EXPECT_TRUE(demo().screenshotRequested.exchange(false));
    EXPECT_EQ(press(0x72), 0); // F3
    EXPECT_EQ(startupOptions().particle_type, ParticleType::Lava);
    EXPECT_EQ(press(0x73), 0); // F4
    EXPECT_EQ(startupOptions().particle_type, ParticleType::Point);
    EXPECT_EQ(press(0x71), 0); // F2
    EXPECT_EQ(startupOptions().particle_type, ParticleType::Smiley);
    EXPECT_EQ(press('K'), 0);
    EXPECT_TRUE(demo().statsDumpRequested.exchange(false));
    EXPECT_EQ(press('Q'), 1) << "an unlisted key";
    const auto pendingMouseInput = [] {
        std::lock_guard lock(demo().navigation.inputMutex);
        return demo().navigation.pendingInput.size();
    };
    const std::size_t before = pendingMouseInput();
    EXPECT_EQ(demoWindowProc(nullptr, platform::Message::LeftButtonDown, 0, platform::packWords(10, 20)), 1);
    EXPECT_EQ(pendingMouseInput(), before + 1) << "mouse input goes to the camera navigation";

    configure(RunMode::Benchmark);
    runStats().firstSampleTaken = true;
    EXPECT_EQ(press('R'), 1);
    EXPECT_TRUE(runStats().firstSampleTaken) << "ignored in a benchmark";
    EXPECT_EQ(press(0x78), 1);
    EXPECT_FALSE(demo().screenshotRequested);
    EXPECT_EQ(press('K'), 1);
    EXPECT_FALSE(demo().statsDumpRequested);
    const std::size_t queued = pendingMouseInput();
    EXPECT_EQ(demoWindowProc(nullptr, platform::Message::LeftButtonDown, 0, 0), 1);
    EXPECT_EQ(pendingMouseInput(), queued) << "a benchmark ignores the mouse";
    const int shown = startupOptions().display_information;
    EXPECT_EQ(press('I'), 0);
    EXPECT_NE(startupOptions().display_information, shown);

    EXPECT_EQ(demoWindowProc(nullptr, platform::Message::Char, 'a', 0), 1);
    EXPECT_EQ(demoWindowProc(nullptr, platform::Message::RightButtonDown, 0, 0), 1);
    EXPECT_EQ(demoWindowProc(nullptr, platform::Message::MouseWheel, 0, 0), 1);
}

TEST_F(DemoWindow, BenchmarkTakesOnlyEscapeAndI)
{
    configure(RunMode::Benchmark);
    ASSERT_TRUE(startDemo());
    runLoopWhile([] {
        sendKeys("F1 space p t c g F2 i");
        ASSERT_TRUE(waitFor([] { return startupOptions().display_information == 0; }));
        sendKeys("Escape");
    });
    const StartupOptions& options = startupOptions();
    EXPECT_FALSE(demo().helpShown);
    EXPECT_TRUE(demo().particlesVisible);
    EXPECT_FALSE(physicsStatus().physxPaused);
    EXPECT_TRUE(demo().temperatureGraphShown);
    EXPECT_EQ(options.sceneRendering, 1);
    EXPECT_EQ(options.gpuMonitoringShown, 1);
    EXPECT_EQ(options.particle_type, ParticleType::Smiley);
    EXPECT_EQ(options.display_information, 0);
    EXPECT_EQ(demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, MinimisingEndsABenchmarkButNotAStabilityTest)
{
    configure(RunMode::Benchmark);
    ASSERT_TRUE(startDemo());
    runLoopWhile([] { post(platform::Message::Size, platform::kSizeMinimized); });
    EXPECT_EQ(demoWindowState().window.load(), nullptr);

    demoWindowState().quitRequested = false;
    configure(RunMode::StabilityTest);
    ASSERT_TRUE(startDemo());
    runLoopWhile([] {
        post(platform::Message::Size, platform::kSizeMinimized);
        post(platform::Message::Command, kCommandAbout); // no About dialog in this build: nothing happens
        std::this_thread::sleep_for(200ms);
        EXPECT_NE(demoWindowState().window.load(), nullptr);
        EXPECT_TRUE(runStats().renderLoopActive);
        post(platform::Message::Command, kCommandExit);
    });
    EXPECT_EQ(demoWindowState().window.load(), nullptr);
    stopDemo(); // a second stop does nothing
    EXPECT_EQ(demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, WithTheStartupDialogOpenACloseHandsBackToItRunAfterRun)
{
    std::vector<bool> startButton;
    int resultSteps = 0;
    demoDialogs().setStartButtonEnabled = [&](bool enabled) { startButton.push_back(enabled); };
    demoDialogs().resultsStep = [&] { ++resultSteps; };
    configure(RunMode::StabilityTest);
    for (int run = 0; run < 2; ++run) {
        demoWindowState().quitRequested = false; // as the dialog does before each run
        ASSERT_TRUE(startDemo());
        runLoopWhile([] {
            post(platform::Message::Close);
            ASSERT_TRUE(waitFor([] { return demoWindowState().window.load() == nullptr; }));
            platform::postQuitMessage(0); // the dialog's quit; closing the demo posted none
        });
    }
    EXPECT_EQ(startButton, (std::vector<bool> { false, true, false, true }));
    EXPECT_EQ(resultSteps, 2);
}

TEST_F(DemoWindow, SizeLimitsAndTheMeasuredClientArea)
{
    configure(RunMode::StabilityTest, 0, 0);
    ASSERT_TRUE(startDemo());
    EXPECT_EQ(runConfig().width, 640);
    EXPECT_EQ(runConfig().height, 480);
    EXPECT_EQ(demoWindowState().clientWidth, 640);
    EXPECT_EQ(demoWindowState().clientHeight, 480);
    runLoopWhile([] {
        EXPECT_EQ(demo().width, 640);
        EXPECT_EQ(demo().height, 480);
        post(platform::Message::Close);
    });
}

TEST_F(DemoWindow, RequestLargerThanTheDesktopFailsWithTheWindowedMessageAlsoInFullScreen)
{
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::currentDisplayMode(desktop));
    for (const bool fullscreen : { false, true }) {
        configure(RunMode::StabilityTest, desktop.width + 1, 100, fullscreen);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(startDemo());
        const std::string error = testing::internal::GetCapturedStderr();
        const std::string expected = "Could not start in windowed mode:\n\rthe size of your desktop (" + std::to_string(desktop.width) + "x" +
                                     std::to_string(desktop.height) + ") is smaller than the required window size (" +
                                     std::to_string(desktop.width + 1) + "x100).\n\rPlease select another resolution.";
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(demoWindowState().window.load(), nullptr);
    }
}

TEST_F(DemoWindow, FullScreenInAModeTheDisplayLacksFails)
{
    configure(RunMode::StabilityTest, 1000, 700, true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startDemo());
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("Could not switch to fullscreen mode.\n\rPlease try another resolution."), std::string::npos) << error;
    EXPECT_FALSE(demoWindowState().displayModeChanged);
    EXPECT_EQ(demoWindowState().window.load(), nullptr);
}

TEST_F(DemoWindow, FullScreenAtTheDisplaysOwnModeRunsAndRestoresOnStop)
{
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::currentDisplayMode(desktop));
    configure(RunMode::StabilityTest, desktop.width, desktop.height, true);
    ASSERT_TRUE(startDemo());
    EXPECT_TRUE(demoWindowState().displayModeChanged);
    EXPECT_EQ(demoWindowState().clientWidth, desktop.width);
    EXPECT_EQ(demoWindowState().clientHeight, desktop.height);
    runLoopWhile([] { post(platform::Message::Close); });
    EXPECT_FALSE(demoWindowState().displayModeChanged);
    EXPECT_EQ(demoWindowState().window.load(), nullptr);
}

} // namespace
