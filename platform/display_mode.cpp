// Display modes through SDL: a full-screen window runs in the display mode
// closest to its size, and SDL puts the desktop mode back when the window
// leaves full screen or goes away.
#include "platform/display_mode.h"

#include "platform/messages.h"
#include "platform/sdl_video.h"
#include "platform/sdl_window.h"

#include <SDL.h>

namespace platform {

bool currentDisplayMode(DisplayMode& mode)
{
    if (!detail::ensureVideo())
        return false;
    SDL_DisplayMode current {};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0)
        return false;
    mode.width = current.w;
    mode.height = current.h;
    mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(current.format));
    return true;
}

bool changeDisplayMode(int width, int height, int bitsPerPixel)
{
    if (!detail::ensureVideo())
        return false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode {};
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        // SDL reports 24 bits for 32-bit X visuals.
        const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        if (mode.w == width && mode.h == height && (bits == bitsPerPixel || (bitsPerPixel == 32 && bits == 24)))
            return true;
    }
    return false;
}

void restoreDisplayMode()
{
    runOnMainThread([] {
        for (Window* window : detail::liveWindows()) {
            if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)
                SDL_SetWindowFullscreen(window->sdl, 0);
        }
    });
}

} // namespace platform
