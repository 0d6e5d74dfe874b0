// The options file: any bytes as the file. Whatever settings were read must
// write out and read back as the same settings.
#include "app/options_file.h"
#include "fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzzing::MemoryFile file("startup_options.xml");
    file.replace(data, size);
    StartupOptions options;
    if (!readOptionsFile(options, file.path()))
        std::abort();

    const std::string written = formatOptionsFile(options);
    file.replace(written);
    StartupOptions reread;
    if (!readOptionsFile(reread, file.path()))
        std::abort();
    const std::string rewritten = formatOptionsFile(reread);
    if (rewritten != written) {
        std::fprintf(stderr, "settings changed on the round trip:\n%s\n----\n%s\n", written.c_str(), rewritten.c_str());
        std::abort();
    }
    return 0;
}
