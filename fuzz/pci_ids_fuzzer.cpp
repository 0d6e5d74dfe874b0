// The PCI id database: the input's first line holds the vendor and device
// ids looked up (hexadecimal, "10de 06c0"), the rest is the pci.ids file.
#include "fuzz/memory_file.h"
#include "sysinfo/pci_id_database.h"

#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzzing::MemoryFile database("pci.ids");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    const std::string ids(text.substr(0, lineEnd));
    unsigned vendor = 0, device = 0;
    if (std::sscanf(ids.c_str(), "%x %x", &vendor, &device) != 2)
        return 0;
    database.replace(reinterpret_cast<const std::uint8_t*>(text.data()) + lineEnd + 1, size - lineEnd - 1);
    Kestrixnm::pciDeviceName(database.path(), vendor, device);
    return 0;
}
