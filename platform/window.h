// Top-level windows. Windows are made, changed and destroyed on the main
// thread; a GL context for a window may be made and used on another thread.
#pragma once

#include "platform/bitmap.h"
#include "platform/menu.h"
#include "platform/messages.h"

#include <string>

namespace platform {

struct WindowOptions {
    std::string title;
    int width = 800;
    int height = 600;
    bool centered = true; // else placed at (0, 0)
    bool fullscreen = false;
    bool hidden = false;
    bool minimizable = true;
    int msaaSamples = 0; // multisample buffers for GL contexts of this window
    WindowProc procedure = nullptr; // gets Message::Create before createWindow returns
    MenuBar menuBar; // none when empty; never on a full-screen window; adds to the height
};

// Null when the window system refuses (no display, no matching visual).
Window* createWindow(const WindowOptions& options);
void destroyWindow(Window* window);

// Size of the client area in pixels: the drawable area below the menu bar.
void getClientSize(const Window* window, int& width, int& height);

// The picture the window system shows for the window (title bar, task bar).
void setWindowIcon(Window* window, const Bitmap& icon);

// A disabled window takes no keyboard or mouse input and cannot be closed.
void setWindowEnabled(Window* window, bool enabled);
bool isWindowEnabled(const Window* window);

// Any thread (done on the main thread; dropped when the window is gone by then).
void setWindowTitle(Window* window, const std::string& title);

} // namespace platform
