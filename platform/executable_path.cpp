// Executable directory from /proc/self/exe.
#include "platform/executable_path.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string executableDirectory()
{
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure (-1) or empty result gives "./".
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "./";
    const std::string full(path, static_cast<size_t>(length));
    const auto slash = full.rfind('/');
    // Keeps the text up to and including the last slash: "/opt/app/bin/game" gives
    // "/opt/app/bin/".
    return slash == std::string::npos ? "./" : full.substr(0, slash + 1);
}

} // namespace platform
