// PCI display controllers (class 0x03xxxx) found in sysfs, the primary one
// among them, and the kernel driver that drives it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Kestrixnm {

struct PciDisplayAdapter {
    std::string slot; // PCI address, e.g. 0000:01:00.0
    std::optional<unsigned> vendor, device;
    unsigned subsystemVendor = 0, subsystemDevice = 0, revision = 0;
    bool bootVga = false;
    std::string kernelDriver; // empty when no driver is bound
};

// The ids, boot flag and driver of the PCI function whose sysfs folder is dir.
PciDisplayAdapter readPciFunction(const std::filesystem::path& dir);

// The kernel driver bound to the PCI function whose sysfs folder is dir;
// empty when none is.
std::string pciKernelDriver(const std::filesystem::path& dir);

// The bus number of a PCI address ("0000:03:00.0" gives 3); -1 when the
// address is not of that form.
int pciBusNumber(const std::string& address);

// Every display controller under <sysfsRoot>/bus/pci/devices, in address order.
std::vector<PciDisplayAdapter> listPciDisplayAdapters(const std::filesystem::path& sysfsRoot);

// What the OpenGL driver says of the device that renders.
struct RendererIds {
    std::optional<unsigned> vendor, device;
};

// The adapter that renders: the first with the renderer's vendor and device,
// else the first with its vendor; when the renderer names none of them, the
// adapter the firmware booted on (boot_vga), otherwise the first one.
std::optional<PciDisplayAdapter> choosePrimaryAdapter(const std::vector<PciDisplayAdapter>& adapters, const RendererIds& renderer = {});

// The adapter's device identification text; empty when its vendor or device id
// could not be read.
std::string adapterDeviceIdText(const PciDisplayAdapter& adapter);

} // namespace Kestrixnm
