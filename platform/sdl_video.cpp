// SDL video start-up shared by the window and context code.
#include "platform/sdl_video.h"

#include "platform/display_server.h"

#include <SDL.h>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

namespace {
std::atomic<std::thread::id> gMainThread;
std::atomic<bool> gOffscreen {false};

bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}
} // namespace

bool displayServerNamed() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

void useOffscreenVideo() { gOffscreen = true; }

bool offscreenVideo() { return gOffscreen; }

namespace detail {

bool ensureVideo()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (gOffscreen)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (ready)
            gMainThread.store(std::this_thread::get_id());
        // Off screen, SDL would unload the EGL library with the last GL window,
        // terminating the EGL display and unloading the GL driver, to load them
        // again for the next window (the hidden probe window comes and goes
        // before the run's). They stay loaded for the life of the process.
        if (ready && gOffscreen)
            SDL_GL_LoadLibrary(nullptr);
    });
    return ready;
}

bool isMainThread() { return gMainThread.load() == std::this_thread::get_id(); }

} // namespace detail

} // namespace platform
