// SDL's video subsystem, initialised once on first use (private to platform/).
#pragma once

namespace platform::detail {

bool ensureVideo();

} // namespace platform::detail
