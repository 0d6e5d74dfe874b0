// Opening addresses through SDL (xdg-open on Linux).
#include "platform/open_url.h"

#include <SDL.h>

namespace platform {

void openUrl(const char* address)
{
    if (address && *address)
        SDL_OpenURL(address);
}

} // namespace platform
