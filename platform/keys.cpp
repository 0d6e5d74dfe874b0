// Key translation from SDL and the shared keyboard state.
#include "platform/keys.h"

#include "platform/sdl_keys.h"

#include <SDL.h>
#include <atomic>

namespace platform {

namespace {

// One byte per virtual key, written by the main thread through noteKeyState and read by
// keyboardState on any thread; atomics let the two meet without a lock.
std::atomic<std::uint8_t> gKeyState[256];

struct KeyPair {
    SDL_Keycode sdl;
    int virtualKey;
};

// Left and right modifier keys share one code, and keypad Enter maps to kKeyReturn, so both sides
// of a pair report the same key.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, kKeyBackspace},
    {SDLK_TAB, kKeyTab},
    {SDLK_RETURN, kKeyReturn},
    {SDLK_KP_ENTER, kKeyReturn},
    {SDLK_LSHIFT, kKeyShift},
    {SDLK_RSHIFT, kKeyShift},
    {SDLK_LCTRL, kKeyControl},
    {SDLK_RCTRL, kKeyControl},
    {SDLK_LALT, kKeyAlt},
    {SDLK_RALT, kKeyAlt},
    {SDLK_PAUSE, kKeyPause},
    {SDLK_CAPSLOCK, kKeyCapsLock},
    {SDLK_ESCAPE, kKeyEscape},
    {SDLK_SPACE, kKeySpace},
    {SDLK_PAGEUP, kKeyPageUp},
    {SDLK_PAGEDOWN, kKeyPageDown},
    {SDLK_END, kKeyEnd},
    {SDLK_HOME, kKeyHome},
    {SDLK_LEFT, kKeyLeft},
    {SDLK_UP, kKeyUp},
    {SDLK_RIGHT, kKeyRight},
    {SDLK_DOWN, kKeyDown},
    {SDLK_INSERT, kKeyInsert},
    {SDLK_DELETE, kKeyDelete},
    {SDLK_KP_MULTIPLY, kKeyMultiply},
    {SDLK_KP_PLUS, kKeyAdd},
    {SDLK_KP_MINUS, kKeySubtract},
    {SDLK_KP_PERIOD, kKeyDecimal},
    {SDLK_KP_DIVIDE, kKeyDivide},
};

} // namespace

KeyboardState keyboardState()
{
    KeyboardState state {};
    // Relaxed loads read each byte on its own, so the copy need not match a single instant across
    // keys.
    for (std::size_t i = 0; i < state.size(); ++i)
        state[i] = gKeyState[i].load(std::memory_order_relaxed);
    return state;
}

namespace detail {

int virtualKeyFromSdl(int key)
{
    // SDL's letter keycodes are the lower-case ASCII letters, so 'q' becomes 'Q' (0x51).
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return kKeyF1 + (key - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so it is handled apart: SDLK_KP_3 gives kKeyNumpad0 + 1
    // + 2 = 0x63.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return kKeyNumpad0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return kKeyNumpad0;
    // A linear search of the table; a key in no range and not in the table gives 0, which callers
    // treat as no key.
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sdl == key)
            return pair.virtualKey;
    }
    return 0;
}

void noteKeyState(int virtualKey, bool down)
{
    // Code 0 and codes outside the array are ignored; 0x80 marks a held key, 0 a released one.
    if (virtualKey > 0 && virtualKey < 256)
        gKeyState[virtualKey].store(down ? 0x80 : 0, std::memory_order_relaxed);
}

} // namespace detail

} // namespace platform
