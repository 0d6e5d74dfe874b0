// SDL video start-up shared by the window and context code.
#include "platform/sdl_video.h"

#include <SDL.h>
#include <atomic>
#include <mutex>
#include <thread>

namespace platform::detail {

namespace {
std::atomic<std::thread::id> gMainThread;
}

bool ensureVideo()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (ready)
            gMainThread.store(std::this_thread::get_id());
    });
    return ready;
}

bool isMainThread()
{
    return gMainThread.load() == std::this_thread::get_id();
}

} // namespace platform::detail
