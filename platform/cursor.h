// The mouse cursor over the program's windows.
#pragma once

namespace platform {

// Any thread (done on the main thread).
void showCursor(bool shown);

} // namespace platform
