// The demo window of a run: startDemo opens it (a physics-only run has
// none) and starts the render thread, the window procedure turns keys into
// the run's flags and ends the run on close, stopDemo stops the thread and
// closes the window, closeDemo adds the results step and hands back to the
// start-up dialog or ends the program. All of it runs on the main thread.
#pragma once

#include "platform/messages.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace app {

struct DemoWindowState {
    std::atomic<platform::Window*> window {nullptr};
    std::atomic<bool> quitRequested {false}; // set by requestQuit; the start-up dialog clears it
    std::atomic<bool> startFailed {false}; // the render thread could not set the run up
    std::atomic<bool> demoReady {false}; // the render thread's demo object is built
    std::atomic<int> renderThreadId {0}; // system id, for the overlay
    bool displayModeChanged = false; // a full-screen mode is to be restored
    // Client area measured after the window was made; written before the
    // render thread starts.
    int clientWidth = 1280;
    int clientHeight = 1024;
    // The display mode right after the window was made (contest mode only).
    int startDisplayWidth = 0;
    int startDisplayHeight = 0;
};

DemoWindowState& demoWindowState();

// The dialogs around a demo run, set by them while they exist. Without a
// start-up dialog (a direct start) closing the demo ends the program.
struct DemoDialogs {
    std::function<void(bool enabled)> setStartButtonEnabled; // set while the start-up dialog is open
    std::function<void()> resultsStep; // shows the results of a finished benchmark
    std::function<void(platform::Window* owner)> aboutDialog;
};

DemoDialogs& demoDialogs();

inline constexpr int kExitRunStuck = 2;

// Menu commands of the demo window.
inline constexpr std::uintptr_t kCommandAbout = 104;
inline constexpr std::uintptr_t kCommandExit = 105;

// Asks the run to end and wakes the render thread's waits (any thread).
void requestQuit();
// Render thread: sleeps for milliseconds or until a quit is requested;
// true when it was.
bool sleepUnlessQuit(unsigned milliseconds);

bool startDemo();
// Safe to call when nothing runs. Waits for the render thread, which ends
// soon after a quit request; a thread that has not ended after a minute is
// stuck, and the process ends with a message (status kExitRunStuck) rather
// than tear the engine down under it.
void stopDemo();
bool closeDemo(platform::Window* window);

std::intptr_t demoWindowProc(platform::Window* window, platform::Message message, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace app
