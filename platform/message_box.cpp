// Message boxes through SDL, falling back to standard error.
#include "platform/message_box.h"

#include "platform/display_server.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool boxesGoToStandardError()
{
    // The environment setting wins; otherwise boxes go to standard error whenever video is
    // offscreen or no display server is named.
    const char* mode = std::getenv("CASCADIUM_MESSAGES");
    if (mode && std::strcmp(mode, "stderr") == 0)
        return true;
    return offscreenVideo() || !displayServerNamed();
}

} // namespace

MessageShown showMessageBox(const char* title, const char* text, MessageBoxIcon icon)
{
    if (!boxesGoToStandardError()) {
        const Uint32 flags = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        // No parent window is given. If SDL cannot show the box, the text falls through to
        // standard error.
        if (SDL_ShowSimpleMessageBox(flags, title, text, nullptr) == 0)
            return MessageShown::OnScreen;
    }
    std::fprintf(stderr, "%s: %s\n", title, text);
    // Flushed at once, so the line is out even if the process ends right after.
    std::fflush(stderr);
    return MessageShown::OnStandardError;
}

} // namespace platform
