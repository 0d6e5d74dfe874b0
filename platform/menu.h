// Menu bars of top-level windows: menus of items, each item a command that
// reaches the window's procedure as Message::Command. An '&' marks the
// item's access letter and is not shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MenuItem {
    std::string text;
    std::uintptr_t command = 0;
};

struct Menu {
    std::string text;
    std::vector<MenuItem> items;
};

using MenuBar = std::vector<Menu>;

// A menu text without its '&' marks ("&About ..." -> "About ...").
std::string menuLabel(const std::string& text);

} // namespace platform
