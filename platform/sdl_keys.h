// SDL key codes to virtual-key codes, and the keyboard state the event loop
// keeps (private to platform/).
#pragma once

namespace platform::detail {

// 0 for keys without a virtual-key code.
int virtualKeyFromSdl(int sdlKeycode);
// Main thread: records a key going down or up.
void noteKeyState(int virtualKey, bool down);

} // namespace platform::detail
