// The SDL window behind platform::Window and the registry of live windows
// (private to platform/; main thread only).
#pragma once

#include "platform/menu_bar.h"
#include "platform/messages.h"

#include <functional>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

class Window {
public:
    SDL_Window* sdl = nullptr;
    unsigned id = 0; // SDL's window id: posted messages find their window by it
    WindowProc procedure = nullptr;
    bool enabled = true;
    // When set, gets the window's SDL events in place of the procedure's messages.
    std::function<void(Window*, const SDL_Event&)> rawEvents;
    // The strip at the top of the window, above its client area.
    detail::MenuBarViewPtr menuBar;
};

namespace detail {

// The live window with that id, or null.
Window* findWindow(unsigned id);
bool isLiveWindow(const Window* window);
std::vector<Window*> liveWindows();
// Calls the window's procedure (default processing when it has none).
std::intptr_t dispatch(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam);

// Runs the message loop until done() holds (true) or the quit message
// arrives (false; the quit message is posted again for the outer loop).
bool runMessageLoopUntil(const std::function<bool()>& done);
// Called on every turn of the loop; returns true while it wants to be
// called again soon (it has frames to draw). One hook per owner; a null hook
// removes the owner's.
void setLoopHook(const void* owner, std::function<bool()> hook);

} // namespace detail

} // namespace platform
