// The menu bar view of a window (private to platform/; main thread only).
#pragma once

#include "platform/menu.h"

#include <memory>

namespace platform {
class Window;
}

namespace platform::detail {

class MenuBarView;

struct MenuBarViewDeleter {
    void operator()(MenuBarView* view) const;
};
using MenuBarViewPtr = std::unique_ptr<MenuBarView, MenuBarViewDeleter>;

// A strip across the top of the window; null when the window system has
// none to offer. The window's client area shrinks by its height.
MenuBarViewPtr attachMenuBar(Window* window, const MenuBar& menus);
int menuBarHeight(const MenuBarView* view);

} // namespace platform::detail
