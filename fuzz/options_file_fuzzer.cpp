// The options file: any bytes as the file. Whatever settings were read must
// write out and read back as the same settings; and an e-mail address of
// printable characters (the input's, up to the field's capacity) must come
// back from the file as it was written.
#include "app/options_file.h"
#include "fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>

namespace {

const fuzzing::MemoryFile& optionsFile()
{
    static const fuzzing::MemoryFile file("startup_options.xml");
    return file;
}

void readBack(const std::string& text, core::StartupOptions& options)
{
    optionsFile().replace(text);
    if (!app::readOptionsFile(options, optionsFile().path()))
        std::abort();
}

void checkRoundTrip(const core::StartupOptions& options)
{
    const std::string written = app::formatOptionsFile(options);
    core::StartupOptions back;
    readBack(written, back);
    const std::string rewritten = app::formatOptionsFile(back);
    if (rewritten != written) {
        std::fprintf(stderr, "settings changed on the round trip:\n%s\n----\n%s\n", written.c_str(), rewritten.c_str());
        std::abort();
    }
}

std::string printableEmail(const std::uint8_t* data, std::size_t size)
{
    std::string email;
    for (std::size_t i = 0; i < size && email.size() < core::kEmailCapacity; ++i) {
        if ((data[i] >= 0x20 && data[i] < 0x7F) || data[i] >= 0xA0)
            email += static_cast<char>(data[i]);
    }
    return email;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    core::StartupOptions read;
    readBack(std::string(reinterpret_cast<const char*>(data), size), read);
    checkRoundTrip(read);

    core::StartupOptions typed;
    typed.submit_score_user_email = printableEmail(data, size);
    checkRoundTrip(typed);
    return 0;
}
