// SDL's video subsystem, initialised once on first use; the thread that
// initialised it is the main thread (private to platform/).
#pragma once

namespace platform::detail {

bool ensureVideo();
bool isMainThread();

} // namespace platform::detail
