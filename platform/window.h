// Top-level windows. Windows are made, changed and destroyed on the main
// thread; a GL context for a window may be made and used on another thread.
#pragma once

#include <string>

namespace platform {

class Window;

struct WindowOptions {
    std::string title;
    int width = 800;
    int height = 600;
    bool centered = true; // else placed at (0, 0)
    bool fullscreen = false;
    bool hidden = false;
    bool minimizable = true;
    int msaaSamples = 0; // multisample buffers for GL contexts of this window
};

// Null when the window system refuses (no display, no matching visual).
Window* createWindow(const WindowOptions& options);
void destroyWindow(Window* window);

// Size of the drawable area in pixels.
void getClientSize(const Window* window, int& width, int& height);

} // namespace platform
