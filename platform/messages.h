// The window procedure's messages and the main thread's message loop.
//
// Windows belong to the main thread: their procedure is called there, from
// runMessageLoop, for the events of the window system and for the messages
// posted with postMessage. postMessage, postQuitMessage and runOnMainThread
// may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class Window;

enum class Message : unsigned {
    Create, // sent while createWindow makes the window
    Size, // wParam: size type (below); lParam: packed client width, height
    Close, // the user (or a posted request) asks to close the window
    EraseBackground, // the window was uncovered
    KeyDown, // wParam: virtual-key code (platform/keys.h); lParam bit 30: auto-repeat
    Char, // wParam: character code
    Command, // wParam: command id
    MouseMove, // wParam: mouse key state (below); lParam: packed client x, y
    LeftButtonDown,
    LeftButtonUp,
    RightButtonDown,
    RightButtonUp,
    MouseWheel, // wParam: key state in the low word, signed wheel delta (120 a notch) in the high word
};

// Size types of Message::Size.
inline constexpr std::uintptr_t kSizeRestored = 0;
inline constexpr std::uintptr_t kSizeMinimized = 1;
inline constexpr std::uintptr_t kSizeMaximized = 2;

// Mouse key state bits of the mouse messages.
inline constexpr std::uintptr_t kMouseLeftButton = 0x01;
inline constexpr std::uintptr_t kMouseRightButton = 0x02;
inline constexpr std::uintptr_t kMouseShift = 0x04;
inline constexpr std::uintptr_t kMouseControl = 0x08;
inline constexpr std::uintptr_t kMouseMiddleButton = 0x10;

// Wheel delta of one notch.
inline constexpr int kWheelDelta = 120;

// Two signed 16-bit values in one parameter, low word first.
constexpr std::intptr_t packWords(int low, int high)
{
    return static_cast<std::intptr_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) | static_cast<std::uint16_t>(low));
}
constexpr int lowWord(std::uintptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int highWord(std::uintptr_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

using WindowProc = std::intptr_t (*)(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam);

// What a window does with a message its procedure leaves alone: Close
// destroys the window, everything else has no effect. Returns 0.
std::intptr_t defaultWindowProc(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam);

// Queues a message for the window's procedure. A message for a window that
// is gone by the time the loop reaches it is dropped.
void postMessage(Window* window, Message message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// Ends runMessageLoop once the messages posted before it were dispatched.
void postQuitMessage(int exitCode);
// Runs work on the main thread: at once when called there, otherwise from the loop.
void runOnMainThread(std::function<void()> work);

// Main thread: dispatches window-system events and posted messages until the
// quit message arrives; returns its exit code. -1 when there is no display.
int runMessageLoop();

} // namespace platform
