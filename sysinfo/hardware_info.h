// HardwareInfo: everything one detection found about the machine, filled by
// hardware_detection.cpp and the OpenGL probe and read by the facade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysinfo/device_id_text.h"
#include "sysinfo/driver_texts.h"
#include "sysinfo/gl_capabilities.h"
#include "sysinfo/gpu_entry.h"

namespace Kestrixnm {

struct HardwareInfo {
    CapabilityFlags capabilityFlags {};
    VendorKind vendorKind = kVendorUnknown;

    // Driver and OpenGL texts.
    DriverTexts driver;
    std::string nvidiaDriverVersion; // from the NVIDIA backend
    std::string glVendor, glRenderer, glVersionText;

    // OpenGL version and limits.
    int glMajor = 1, glMinor = 1;
    int maxViewportWidth = 1024;

    // Processor, memory, operating system.
    std::string cpuName;
    uint32_t cpuSpeedMhz = 0; // 0: not measured yet
    uint32_t physicalMemoryKb = 0;
    std::string osFullName, osShortName;

    // Primary display adapter.
    bool primaryAdapterFound = false;
    std::string adapterDeviceName; // PCI address; empty for a software renderer
    std::string adapterDescription; // at most 255 characters
    std::string adapterDeviceId; // device identification text
    AdapterIds adapterIds;
    std::string adapterKernelDriver;

    // Lists of the OpenGL probe.
    std::vector<MsaaMode> msaaModes;
    std::vector<std::string> extensions;
    int glExtensionCount = 0, glxExtensionCount = 0;

    // Requested context and its state.
    int colourBits = 32, depthBits = 24, stencilBits = 8, samples = 0;
    int maxSamples = 0;
    bool contextReady = false;
};

} // namespace Kestrixnm
