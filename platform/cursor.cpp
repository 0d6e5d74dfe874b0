// The mouse cursor through SDL.
#include "platform/cursor.h"

#include "platform/messages.h"

#include <SDL.h>

namespace platform {

void showCursor(bool shown)
{
    runOnMainThread([shown] { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); });
}

} // namespace platform
