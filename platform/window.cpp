// Top-level windows on SDL2, always GL-capable.
#include "platform/window.h"

#include "platform/sdl_video.h"
#include "platform/sdl_window.h"

#include <SDL.h>
#include <unordered_map>

namespace platform {

namespace {
// Keyed by SDL's window id. A window is in the map from just before Message::Create until
// destroyWindow, and findWindow, isLiveWindow and liveWindows read only this map.
std::unordered_map<unsigned, Window*> gLiveWindows; // main thread only
}

Window* createWindow(const WindowOptions& options)
{
    if (!detail::ensureVideo())
        return nullptr;
    // SDL's GL attributes are process-wide and apply to the next window made, so the settings left
    // by earlier windows are cleared before these are set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples > 0 ? options.msaaSamples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    // Not centered means SDL position 0, which puts the top-left corner at (0, 0).
    const int position = options.centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : 0;
    SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), position, position, options.width, options.height, flags);
    if (!sdl)
        return nullptr;
    auto* window = new Window;
    window->sdl = sdl;
    window->id = SDL_GetWindowID(sdl);
    window->procedure = options.procedure;
    if (!options.fullscreen && !options.menuBar.empty()) {
        // The menu bar goes on top of the asked-for client area.
        window->menuBar = detail::attachMenuBar(window, options.menuBar);
        // An 800 by 600 request with a 24-pixel bar becomes an 800 by 624 window. The position is
        // set again so that a centered window stays centered at its new size.
        if (const int bar = detail::menuBarHeight(window->menuBar.get())) {
            SDL_SetWindowSize(sdl, options.width, options.height + bar);
            SDL_SetWindowPosition(sdl, position, position);
        }
    }
    // The window is registered before Create is dispatched, so the procedure can already find its
    // window by id.
    gLiveWindows[window->id] = window;
    detail::dispatch(window, Message::Create, 0, 0);
    return window;
}

void destroyWindow(Window* window)
{
    if (!window)
        return;
    // The window is removed first, so posted messages and queued title changes for its id find
    // nothing.
    gLiveWindows.erase(window->id);
    window->menuBar.reset();
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void getClientSize(const Window* window, int& width, int& height)
{
    // The drawable size is in pixels and can exceed the window size on high-density displays. The
    // menu bar's height is then taken off, for example 624 - 24 = 600.
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    height -= detail::menuBarHeight(window->menuBar.get());
}

void setWindowIcon(Window* window, const Bitmap& icon)
{
    if (!window || icon.rgba.empty())
        return;
    // The surface points at icon's bytes without owning them, four bytes per pixel, and it is
    // freed as soon as SDL_SetWindowIcon has returned.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window->sdl, surface);
    SDL_FreeSurface(surface);
}

void setWindowEnabled(Window* window, bool enabled)
{
    if (window)
        window->enabled = enabled;
}

bool isWindowEnabled(const Window* window) { return window && window->enabled; }

void setWindowTitle(Window* window, const std::string& title)
{
    if (!window)
        return;
    const unsigned id = window->id;
    // The work captures the id and a copy of the title rather than the pointer, so if it runs
    // after destroyWindow it finds no window and does nothing.
    runOnMainThread([id, title] {
        if (Window* live = detail::findWindow(id))
            SDL_SetWindowTitle(live->sdl, title.c_str());
    });
}

namespace detail {

Window* findWindow(unsigned id)
{
    const auto found = gLiveWindows.find(id);
    return found == gLiveWindows.end() ? nullptr : found->second;
}

bool isLiveWindow(const Window* window)
{
    // Compares pointers only: window may be one that was destroyed already.
    for (const auto& [id, live] : gLiveWindows) {
        if (live == window)
            return true;
    }
    return false;
}

std::vector<Window*> liveWindows()
{
    std::vector<Window*> windows;
    // This is a copy, so callers may destroy windows while walking it; its order is the map's and
    // is unspecified.
    for (const auto& [id, window] : gLiveWindows)
        windows.push_back(window);
    return windows;
}

std::intptr_t dispatch(Window* window, Message message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (window->procedure)
        return window->procedure(window, message, wParam, lParam);
    return defaultWindowProc(window, message, wParam, lParam);
}

} // namespace detail

} // namespace platform
