// Where the running program lives.
#pragma once

#include <string>

namespace platform {

// Directory of the running executable with its trailing '/'; "./" when unknown.
std::string executableDirectory();

} // namespace platform
