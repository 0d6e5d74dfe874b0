// The SDL window behind platform::Window and the registry of live windows
// (private to platform/; main thread only).
#pragma once

#include "platform/messages.h"

#include <vector>

struct SDL_Window;

namespace platform {

class Window {
public:
    SDL_Window* sdl = nullptr;
    unsigned id = 0; // SDL's window id: posted messages find their window by it
    WindowProc procedure = nullptr;
};

namespace detail {

// The live window with that id, or null.
Window* findWindow(unsigned id);
bool isLiveWindow(const Window* window);
std::vector<Window*> liveWindows();
// Calls the window's procedure (default processing when it has none).
std::intptr_t dispatch(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace detail

} // namespace platform
