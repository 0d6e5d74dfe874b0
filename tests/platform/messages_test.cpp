// The main-thread message loop on a real window (needs a display: runs under
// Xvfb): posted messages, work for the main thread, window titles, and the
// translation of window-system events into the window procedure's messages.
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// One call of the window procedure, as recordingProc saw it. Tests filter these by message kind
// and check both parameters.
struct Received {
    platform::Message message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Shared by every window made with recordingProc. SetUp and the tests clear it, so that each check
// sees only the calls made since the last clear.
std::vector<Received> gReceived;

// Each message is recorded and then passed to default processing, so the default behaviour still
// runs, such as Close destroying the window.
std::intptr_t recordingProc(platform::Window* window, platform::Message message, std::uintptr_t wParam, std::intptr_t lParam)
{
    gReceived.push_back({message, wParam, lParam});
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

struct MessageLoop : ::testing::Test {
    platform::Window* window = nullptr;
    void SetUp() override
    {
        gReceived.clear();
        platform::WindowOptions options;
        options.title = "messages";
        options.width = 160;
        options.height = 120;
        options.procedure = recordingProc;
        window = platform::createWindow(options);
        ASSERT_NE(window, nullptr) << "no window: is a display available?";
        // Let the window system's own start-up events go by.
        platform::postQuitMessage(0);
        // Returns once it reaches the quit that was just posted. Everything handled before that
        // point is recorded and then dropped by the clear that follows.
        platform::runMessageLoop();
        gReceived.clear();
    }
    // Tests that end with the window gone set window to nullptr first, so this never gets the
    // pointer to a window that was already destroyed.
    void TearDown() override { platform::destroyWindow(window); }

    // Returns the recorded calls of one message kind, in the order they arrived.
    std::vector<Received> received(platform::Message message) const
    {
        std::vector<Received> found;
        for (const Received& r : gReceived) {
            if (r.message == message)
                found.push_back(r);
        }
        return found;
    }
};

TEST_F(MessageLoop, CreateIsSentWhileTheWindowIsMade)
{
    // Cleared again so that the first recorded call belongs to the new window. Create must arrive
    // during createWindow itself, without the loop running.
    gReceived.clear();
    platform::WindowOptions options;
    options.procedure = recordingProc;
    platform::Window* other = platform::createWindow(options);
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(gReceived.empty());
    EXPECT_EQ(gReceived.front().message, platform::Message::Create);
    platform::destroyWindow(other);
}

TEST_F(MessageLoop, MessagesPostedFromAnotherThreadArriveInOrderBeforeQuit)
{
    // The thread posts while the main thread is already inside the loop. Both messages must be
    // handled before the quit ends the loop.
    std::thread poster([this] {
        platform::postMessage(window, platform::Message::Command, 104, 0);
        platform::postMessage(window, platform::Message::Char, 27, 0);
        platform::postQuitMessage(7);
    });
    // The loop returns the code given to postQuitMessage, here 7.
    EXPECT_EQ(platform::runMessageLoop(), 7);
    poster.join();
    const auto commands = received(platform::Message::Command);
    const auto chars = received(platform::Message::Char);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 104u);
    EXPECT_EQ(chars[0].wParam, 27u);
}

TEST_F(MessageLoop, PostedCloseDestroysTheWindowByDefaultAndLaterMessagesAreDropped)
{
    // Close comes first in the queue. Default processing destroys the window, so the Command
    // posted after it must never reach recordingProc.
    platform::postMessage(window, platform::Message::Close);
    platform::postMessage(window, platform::Message::Command, 105, 0);
    platform::postQuitMessage(0);
    platform::runMessageLoop();
    EXPECT_EQ(received(platform::Message::Close).size(), 1u);
    EXPECT_TRUE(received(platform::Message::Command).empty()) << "the window was gone";
    // The window is already destroyed, so TearDown must not receive its pointer.
    window = nullptr;
}

TEST_F(MessageLoop, WorkAndTitlesFromOtherThreadsRunOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // runOnMainThread hands the lambda to the loop, so ranOn is written on the thread that runs
    // the loop. The title set from this thread is then read back directly through SDL.
    std::thread worker([&] {
        platform::runOnMainThread([&] { ranOn = std::this_thread::get_id(); });
        platform::setWindowTitle(window, "Pelkora Cascadium | FPS=12 - Running...");
        platform::postQuitMessage(0);
    });
    platform::runMessageLoop();
    worker.join();
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "Pelkora Cascadium | FPS=12 - Running...");
}

// Pushes one SDL event for the window and runs the loop over it.
void deliver(SDL_Event event)
{
    // SDL_PushEvent copies the event into SDL's queue, so the by-value parameter can safely go out
    // of scope afterwards.
    SDL_PushEvent(&event);
    platform::postQuitMessage(0); // after the event: the loop takes SDL events before waiting again
    platform::runMessageLoop();
}

void deliverKey(platform::Window* window, SDL_Keycode key, bool down)
{
    // Value-initialised, so every field other than type, window id and key code is zero.
    SDL_Event event {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window->id;
    event.key.keysym.sym = key;
    deliver(event);
}

TEST_F(MessageLoop, KeysArriveAsVirtualKeyCodes)
{
    // Each row pairs an SDL key code with the virtual key code that must appear as wParam of the
    // KeyDown message.
    const struct {
        SDL_Keycode sdl;
        int virtualKey;
    } table[] = {
        {SDLK_ESCAPE, 0x1B},
        {SDLK_i, 0x49},
        {SDLK_F1, 0x70},
        {SDLK_F2, 0x71},
        {SDLK_F3, 0x72},
        {SDLK_F4, 0x73},
        {SDLK_F9, 0x78},
        {SDLK_SPACE, 0x20},
        {SDLK_p, 0x50},
        {SDLK_t, 0x54},
        {SDLK_c, 0x43},
        {SDLK_r, 0x52},
        {SDLK_k, 0x4B},
        {SDLK_g, 0x47},
        {SDLK_w, 0x57},
        {SDLK_s, 0x53},
        {SDLK_UP, 0x26},
        {SDLK_DOWN, 0x28},
        {SDLK_7, 0x37},
        {SDLK_F12, 0x7B},
        {SDLK_LCTRL, 0x11},
        {SDLK_KP_0, 0x60},
        {SDLK_KP_9, 0x69},
    };
    for (const auto& row : table) {
        // Cleared for each row, so the counts below concern only this key.
        gReceived.clear();
        deliverKey(window, row.sdl, true);
        const auto keys = received(platform::Message::KeyDown);
        ASSERT_EQ(keys.size(), 1u) << SDL_GetKeyName(row.sdl);
        EXPECT_EQ(keys[0].wParam, static_cast<std::uintptr_t>(row.virtualKey)) << SDL_GetKeyName(row.sdl);
        // A pressed key shows as 0x80 in its slot of keyboardState, and the slot goes back to 0 on
        // release.
        EXPECT_EQ(platform::keyboardState()[row.virtualKey], 0x80) << SDL_GetKeyName(row.sdl);
        deliverKey(window, row.sdl, false);
        EXPECT_EQ(platform::keyboardState()[row.virtualKey], 0) << SDL_GetKeyName(row.sdl);
        // The release adds no second KeyDown message.
        EXPECT_EQ(received(platform::Message::KeyDown).size(), 1u) << "a key going up sends nothing";
    }
}

TEST_F(MessageLoop, WindowEventsAndMouseArriveAsMessages)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window->id;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    deliver(event);
    auto sizes = received(platform::Message::Size);
    ASSERT_EQ(sizes.size(), 1u);
    // Minimising the window becomes a Size message with wParam set to kSizeMinimized.
    EXPECT_EQ(sizes[0].wParam, platform::kSizeMinimized);

    // The event is reset before each reuse, so fields set for the previous event kind do not carry
    // into the next.
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = window->id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 30;
    // The x and y values are packed into the two halves of lParam. The negative y checks that
    // highWord returns -4 signed, not a large unsigned value.
    event.button.y = -4;
    deliver(event);
    const auto downs = received(platform::Message::LeftButtonDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(platform::lowWord(static_cast<std::uintptr_t>(downs[0].lParam)), 30);
    EXPECT_EQ(platform::highWord(static_cast<std::uintptr_t>(downs[0].lParam)), -4);

    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window->id;
    // One wheel step down must give a wParam whose high word is minus kWheelDelta.
    event.wheel.y = -1;
    deliver(event);
    const auto wheels = received(platform::Message::MouseWheel);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(platform::highWord(wheels[0].wParam), -platform::kWheelDelta);

    event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window->id;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    deliver(event);
    EXPECT_EQ(received(platform::Message::Close).size(), 1u);
    // The window-system close becomes a Close message, and default processing destroys the window.
    window = nullptr; // closed by default processing
}

} // namespace
