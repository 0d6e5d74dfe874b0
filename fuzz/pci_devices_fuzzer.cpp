// The PCI display adapters in sysfs: each of the input's parts (see
// splitParts) is one PCI function, its lines in order the class, vendor,
// device, subsystem_vendor, subsystem_device, revision and boot_vga
// attributes and the name of the bound driver; a missing line is a missing
// attribute. A function the input leaves out may stay as an empty folder.
#include "fuzz/fixture_tree.h"
#include "sysinfo/driver_texts.h"
#include "sysinfo/pci_adapters.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::size_t kMaxFunctions = 8;
const std::array<const char*, 7> kAttributes = {
    "class",
    "vendor",
    "device",
    "subsystem_vendor",
    "subsystem_device",
    "revision",
    "boot_vga",
};

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        result.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzing::FixtureTree tree;
    const auto parts = fuzzing::splitParts(data, size);
    for (std::size_t f = 0; f < kMaxFunctions; ++f) {
        char slot[16];
        std::snprintf(slot, sizeof slot, "0000:%02zx:00.0", f);
        const auto dir = std::filesystem::path("sys/bus/pci/devices") / slot;
        const auto attributes = f < parts.size() ? lines(parts[f]) : std::vector<std::string_view>();
        for (std::size_t a = 0; a < kAttributes.size(); ++a)
            tree.put(dir / kAttributes[a], a < attributes.size() ? std::optional(attributes[a]) : std::nullopt);
        const bool bound = attributes.size() > kAttributes.size() && !attributes[kAttributes.size()].empty();
        tree.link(dir / "driver",
            bound ? std::optional("../../../bus/pci/drivers/" + std::string(attributes[kAttributes.size()])) : std::nullopt);
    }

    const auto adapters = Kestrixnm::listPciDisplayAdapters(tree.root() / "sys");
    for (const auto& adapter : adapters)
        Kestrixnm::adapterDeviceIdText(adapter);
    if (const auto primary = Kestrixnm::choosePrimaryAdapter(adapters))
        Kestrixnm::kernelDriverVersion(tree.root() / "sys", tree.root() / "proc", primary->kernelDriver);
    return 0;
}
