// The SDL window behind platform::Window (private to platform/).
#pragma once

struct SDL_Window;

namespace platform {

class Window {
public:
    SDL_Window* sdl = nullptr;
};

} // namespace platform
