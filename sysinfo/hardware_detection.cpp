// Filling HardwareInfo from sysfs, procfs, os-release and the OpenGL probe.
#include "sysinfo/hardware_detection.h"

#include "sysinfo/gpu_tables.h"
#include "sysinfo/pci_id_database.h"
#include "sysinfo/system_info.h"

namespace Kestrixnm {
namespace {

// Cap for adapter and driver texts, matching the 255-character limit noted on adapterDescription.
constexpr std::size_t kMaxDescription = 255;

} // namespace

void findPrimaryAdapter(HardwareInfo& info, const SystemRoots& roots, const RendererIds& renderer)
{
    // Runs once: after an adapter is found, later calls keep the earlier result, including one
    // named from the OpenGL renderer by applyGlProbe.
    if (info.primaryAdapterFound) {
        return;
    }
    info.adapterDeviceName.clear();
    info.adapterDescription.clear();
    info.adapterDeviceId.clear();
    info.adapterKernelDriver.clear();
    info.adapterIds = AdapterIds {};
    const auto primary = choosePrimaryAdapter(listPciDisplayAdapters(roots.sysfsRoot), renderer);
    if (primary) {
        info.adapterDeviceName = primary->slot;
        info.adapterDeviceId = adapterDeviceIdText(*primary);
        info.adapterKernelDriver = primary->kernelDriver;
        // The ids are parsed back from the device id text, so the table lookup and the vendor kind
        // use exactly what adapterDeviceId shows.
        info.adapterIds = parseDeviceIdText(info.adapterDeviceId);
        const AdapterIds& ids = info.adapterIds;
        // The GPU tables take precedence; the PCI id database is asked only when the tables lack
        // the device and sysfs gave both ids.
        if (const char* name = gpuTableName(ids.vendorId, ids.deviceId, ids.subsysFirst)) {
            info.adapterDescription = name;
        } else if (primary->vendor && primary->device) {
            info.adapterDescription = pciDeviceName(roots.pciIdsPath, *primary->vendor, *primary->device);
        }
        info.adapterDescription = info.adapterDescription.substr(0, kMaxDescription);
    }
    // Found means a non-empty description, so a controller neither list names counts as not found
    // even though its slot and ids were kept.
    info.primaryAdapterFound = !info.adapterDescription.empty();
    // Set even when no adapter was found, from whatever vendor id adapterIds then holds.
    info.vendorKind = vendorKindFromId(info.adapterIds.vendorId);
}

RendererIds rendererIds(const GlProbeResult& probe)
{
    // Driver-reported PCI ids win; otherwise only the vendor is inferred from GL_VENDOR and the
    // device id stays empty, e.g. an NVIDIA vendor text gives {0x10DE, none}.
    if (probe.rendererVendorId) {
        return {probe.rendererVendorId, probe.rendererDeviceId};
    }
    switch (probe.vendor.empty() ? kVendorUnknown : vendorKindFromGlVendor(probe.vendor)) {
    case kVendorNvidia:
        return {0x10DEu, std::nullopt};
    case kVendorAmd:
        return {0x1002u, std::nullopt};
    case kVendorS3:
        return {0x5333u, std::nullopt};
    case kVendorIntel:
        return {0x8086u, std::nullopt};
    default:
        return {};
    }
}

void detectSystem(HardwareInfo& info, const SystemRoots& roots)
{
    info.cpuName = readCpuName(roots);
    info.physicalMemoryKb = readPhysicalMemoryKb(roots);
    const OsNames os = describeOs(roots);
    info.osFullName = os.fullName;
    info.osShortName = os.shortName;
}

void applyGlProbe(HardwareInfo& info, const GlProbeResult& probe)
{
    info.msaaModes = probe.msaaModes;
    info.maxSamples = probe.maxSamples;
    info.extensions = probe.extensions;
    info.glExtensionCount = probe.glExtensionCount;
    info.glxExtensionCount = probe.glxExtensionCount;
    if (probe.versionRead) {
        info.glMajor = probe.version.major;
        info.glMinor = probe.version.minor;
    }
    info.glVersionText = probe.versionText;
    info.glVendor = probe.vendor;
    info.glRenderer = probe.renderer;
    info.maxViewportWidth = probe.maxViewportWidth;
    info.capabilityFlags = probe.flags;
    // The OpenGL vendor fills in only an unknown vendor kind; a kind taken from the sysfs ids is
    // not overwritten.
    if (info.vendorKind == kVendorUnknown && !probe.vendor.empty()) {
        info.vendorKind = vendorKindFromGlVendor(probe.vendor);
    }
    // A renderer text also marks the adapter found, so primaryAdapterFound becomes true even
    // without any PCI adapter.
    if (info.adapterDescription.empty() && !probe.renderer.empty()) {
        info.adapterDescription = probe.renderer.substr(0, kMaxDescription);
        info.primaryAdapterFound = true;
    }
}

void readPrimaryDriverInfo(HardwareInfo& info, const SystemRoots& roots)
{
    // Resets all driver texts first, so fields this step does not fill hold their defaults rather
    // than values from an earlier call.
    info.driver = DriverTexts {};
    const std::string kernel = kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, info.adapterKernelDriver);
    if (!kernel.empty()) {
        info.driver.driverVersion = kernel;
    }
    if (!info.glVersionText.empty()) {
        info.driver.openGlDriverName = openGlDriverText(info.glVersionText).substr(0, kMaxDescription);
    }
}

void readGpuDriverInfo(GpuEntry& gpu, const SystemRoots& roots)
{
    if (gpu.pciAddress.empty()) {
        return;
    }
    // Reads the sysfs function at the address the backend reported and checks its ids, so an
    // address holding another device never supplies a driver version.
    const PciDisplayAdapter function = readPciFunction(roots.sysfsRoot / "bus" / "pci" / "devices" / gpu.pciAddress);
    if (function.vendor != gpu.pciVendor || function.device != gpu.pciDevice) {
        return; // not the function the driver named, or no such function
    }
    gpu.driverVersion = kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, function.kernelDriver).substr(0, kMaxDescription);
}

} // namespace Kestrixnm
