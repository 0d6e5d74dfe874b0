// PCI display controllers (class 0x03xxxx) found in sysfs, the primary one
// among them, and the kernel driver that drives it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Kestrixnm {

struct PciDisplayAdapter {
    std::string slot;  // PCI address, e.g. 0000:01:00.0
    std::optional<unsigned> vendor, device;
    unsigned subsystemVendor = 0, subsystemDevice = 0, revision = 0;
    bool bootVga = false;
    std::string kernelDriver;  // empty when no driver is bound
};

// Every display controller under <sysfsRoot>/bus/pci/devices, in address order.
std::vector<PciDisplayAdapter> listPciDisplayAdapters(const std::filesystem::path& sysfsRoot);

// The adapter the firmware booted on (boot_vga), otherwise the first one.
std::optional<PciDisplayAdapter> choosePrimaryAdapter(const std::vector<PciDisplayAdapter>& adapters);

// The adapter's device identification text; empty when its vendor or device id
// could not be read.
std::string adapterDeviceIdText(const PciDisplayAdapter& adapter);

}  // namespace Kestrixnm
