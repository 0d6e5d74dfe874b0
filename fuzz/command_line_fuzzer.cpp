// The command line: any text (up to its first NUL) as the switches.
#include "app/command_line.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string commandLine(reinterpret_cast<const char*>(data), size);
    core::StartupOptions options;
    app::parseCommandLine(options, commandLine.c_str());
    return 0;
}
