// The library's records of GPUs: the vendor kinds, one detected GPU with its
// last readings (GpuEntry), its performance levels, and the AMD adapter record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrixnm {

enum VendorKind : int32_t {
    kVendorUnknown = 0, // no PCI vendor id
    kVendorNvidia = 1,
    kVendorAmd = 2,
    kVendorS3 = 3,
    kVendorIntel = 4,
    kVendorOther = 5,
};

// The kind of a PCI vendor id; -1 (unknown id) gives kVendorUnknown.
VendorKind vendorKindFromId(int vendorId);

enum GpuSource : int32_t {
    kGpuSourceNone = 0,
    kGpuSourceNvidia = 1,
    kGpuSourceAmd = 2,
};

struct PerfLevel {
    int32_t id = 0;
    float coreMhz = 0.0f;
    float memoryMhz = 0.0f;
    float shaderMhz = 0.0f;
    float voltage = 0.0f;
};

struct GpuEntry {
    GpuSource source = kGpuSourceNone;
    int32_t busId = -1;
    int32_t adlAdapterIndex = -1;
    uint32_t nvPhysicalHandle = 0;
    uint32_t nvDisplayHandle = 0;
    std::string name = "unknown"; // at most 127 characters
    float gpuTemp = 0.0f, powerSupplyTemp = 0.0f, boardTemp = 0.0f, memoryTemp = 0.0f;
    float fanPercent = -1.0f, fanRpm = -1.0f;
    float gpuUsage = -1.0f;
    float memoryUsagePercent = -1.0f;
    float memoryControllerUsage = -1.0f, videoEngineUsage = -1.0f;
    uint32_t dedicatedMemoryKb = 0, availableMemoryKb = 0;
    std::vector<PerfLevel> perfLevels; // filled on the first level reading
    uint32_t pciVendor = 0, pciDevice = 0, pciSubVendor = 0, pciSubDevice = 0;
    std::string pciAddress; // "0000:01:00.0"; empty when the driver did not say
    std::string driverVersion; // at most 255 characters
};

// One AMD adapter that exists and is present, with its performance levels in
// the driver's units (engine and memory clock in 10 kHz, voltage in mV).
struct AdlAdapter {
    struct Level {
        int32_t engineClock = 0, memoryClock = 0, vddc = 0;
    };
    int32_t adapterIndex = 0;
    std::vector<Level> levels;
};

using GpuList = std::vector<std::unique_ptr<GpuEntry>>;

// Reorders by ascending bus id; GPUs with equal bus ids keep their order.
// False when the list is empty.
bool sortGpusByBusId(GpuList& gpus);

} // namespace Kestrixnm
