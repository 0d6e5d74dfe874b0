// Whether there is a screen to draw on, and drawing without one.
#pragma once

namespace platform {

// True when the environment names a display server ($DISPLAY or $WAYLAND_DISPLAY).
bool displayServerNamed();

// From now on windows are off screen: SDL's offscreen video driver, GL
// contexts through EGL (a GPU's EGL driver, or Mesa's software renderer
// without one), no display server needed, nothing shown. Call it before the
// first window, display mode or GL context is asked for.
void useOffscreenVideo();
bool offscreenVideo();

} // namespace platform
