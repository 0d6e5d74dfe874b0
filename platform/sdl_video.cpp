// SDL video start-up shared by the window and context code.
#include "platform/sdl_video.h"

#include <SDL.h>
#include <mutex>

namespace platform::detail {

bool ensureVideo()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    });
    return ready;
}

} // namespace platform::detail
