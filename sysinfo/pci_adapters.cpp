// Display controllers from sysfs: each PCI function whose class is 0x03xxxx.
#include "sysinfo/pci_adapters.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "sysinfo/bounded_file.h"
#include "sysinfo/device_id_text.h"

namespace Kestrixnm {
namespace {

// Base class of a display controller: the top byte of the 24-bit PCI class code, so 0x030000 and
// 0x038000 both match while 0x020000 does not.
constexpr unsigned kDisplayClass = 0x03;

} // namespace

// Vendor and device stay empty when unreadable, so callers can tell a missing id apart; the
// subsystem ids and revision fall back to 0, and bootVga is set only by a boot_vga value of
// exactly 1.
PciDisplayAdapter readPciFunction(const std::filesystem::path& dir)
{
    PciDisplayAdapter adapter;
    adapter.slot = dir.filename().string();
    adapter.vendor = readNumberAttribute(dir / "vendor", 0xFFFF);
    adapter.device = readNumberAttribute(dir / "device", 0xFFFF);
    adapter.subsystemVendor = readNumberAttribute(dir / "subsystem_vendor", 0xFFFF).value_or(0);
    adapter.subsystemDevice = readNumberAttribute(dir / "subsystem_device", 0xFFFF).value_or(0);
    adapter.revision = readNumberAttribute(dir / "revision", 0xFF).value_or(0);
    adapter.bootVga = readNumberAttribute(dir / "boot_vga", 1).value_or(0) == 1;
    adapter.kernelDriver = pciKernelDriver(dir);
    return adapter;
}

// The driver entry is a link to the bound driver's folder, whose last component is the driver's
// name; no link or any read error gives the empty string.
std::string pciKernelDriver(const std::filesystem::path& dir)
{
    std::error_code error;
    const auto driver = std::filesystem::read_symlink(dir / "driver", error);
    return error ? std::string() : driver.filename().string();
}

int pciBusNumber(const std::string& address)
{
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    char end = 0;
    // The trailing %c catches text after the function number: "0000:03:00.0" fills four fields and
    // gives 3, while "0000:03:00.0x" fills five and gives -1.
    if (std::sscanf(address.c_str(), "%x:%x:%x.%x%c", &domain, &bus, &device, &function, &end) != 4 || bus > 0xFF) {
        return -1;
    }
    return static_cast<int>(bus);
}

std::vector<PciDisplayAdapter> listPciDisplayAdapters(const std::filesystem::path& sysfsRoot)
{
    std::vector<PciDisplayAdapter> adapters;
    std::error_code error;
    std::filesystem::directory_iterator it(sysfsRoot / "bus" / "pci" / "devices", error);
    // An error opening the folder or advancing the iterator ends the scan quietly, keeping the
    // adapters found so far.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto pciClass = readNumberAttribute(it->path() / "class", 0xFFFFFF);
        if (pciClass && (*pciClass >> 16) == kDisplayClass) {
            adapters.push_back(readPciFunction(it->path()));
        }
    }
    std::sort(adapters.begin(), adapters.end(), [](const PciDisplayAdapter& a, const PciDisplayAdapter& b) { return a.slot < b.slot; });
    return adapters;
}

std::optional<PciDisplayAdapter> choosePrimaryAdapter(const std::vector<PciDisplayAdapter>& adapters, const RendererIds& renderer)
{
    if (adapters.empty()) {
        return std::nullopt;
    }
    auto rendering = [&](bool deviceToo) {
        return std::find_if(adapters.begin(), adapters.end(), [&](const PciDisplayAdapter& a) {
            // Nothing matches when the renderer names no vendor; with deviceToo the adapter's
            // device must equal the renderer's too.
            return renderer.vendor && a.vendor == renderer.vendor && (!deviceToo || a.device == renderer.device);
        });
    };
    // Without a renderer device, this pass is the same as the vendor-only one. For example, take
    // adapters of vendors A and B and a renderer naming B with a device neither lists: this pass
    // fails and the next returns the B adapter.
    if (const auto exact = rendering(renderer.device.has_value()); exact != adapters.end()) {
        return *exact;
    }
    if (const auto sameVendor = rendering(false); sameVendor != adapters.end()) {
        return *sameVendor;
    }
    const auto boot = std::find_if(adapters.begin(), adapters.end(), [](const PciDisplayAdapter& a) { return a.bootVga; });
    return boot != adapters.end() ? *boot : adapters.front();
}

std::string adapterDeviceIdText(const PciDisplayAdapter& adapter)
{
    if (!adapter.vendor || !adapter.device) {
        return {};
    }
    return formatDeviceIdText(*adapter.vendor, *adapter.device, adapter.subsystemDevice, adapter.subsystemVendor, adapter.revision);
}

} // namespace Kestrixnm
