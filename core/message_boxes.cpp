// Message boxes of the program, through the platform layer.
#include "core/message_boxes.h"

#include "platform/message_box.h"

#include <cstdarg>
#include <cstdio>

namespace core {

namespace {

constexpr const char* kTitle = "Cascadium";

// vsnprintf cuts text longer than 4095 characters. An error is also written to standard error, but
// only when the platform reports the box as shown on screen.
void show(platform::MessageBoxIcon icon, const char* format, va_list args)
{
    char text[4096];
    std::vsnprintf(text, sizeof text, format, args);
    const auto shown = platform::showMessageBox(kTitle, text, icon);
    if (icon == platform::MessageBoxIcon::Error && shown == platform::MessageShown::OnScreen)
        std::fprintf(stderr, "%s: %s\n", kTitle, text);
}

} // namespace

void showInfoBox(const char* format, ...)
{
    va_list args;
    // The arguments are read once, by show, and va_end closes them after show returns.
    va_start(args, format);
    show(platform::MessageBoxIcon::Information, format, args);
    va_end(args);
}

void showErrorBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    show(platform::MessageBoxIcon::Error, format, args);
    va_end(args);
}

} // namespace core
