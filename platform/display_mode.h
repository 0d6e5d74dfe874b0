// The display mode: query, a full-screen change and its restore.
#pragma once

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// The primary display's current mode; false when there is no display.
// Any thread.
bool currentDisplayMode(DisplayMode& mode);

// Main thread. Chooses the mode full-screen windows run in; false when the
// display has no mode of that size. The mode is in force while a full-screen
// window is shown.
bool changeDisplayMode(int width, int height, int bitsPerPixel);
// Any thread (done on the main thread): takes full-screen windows back to
// windows, which puts the display's own mode back.
void restoreDisplayMode();

} // namespace platform
