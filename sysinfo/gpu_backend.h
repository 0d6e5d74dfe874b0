// One GPU driver backend (NVIDIA through its management library, AMD through
// the amdgpu driver's files): it lists its GPUs into the library's GPU list
// and answers the readings for the entries of its source.
#pragma once

#include <cstdint>
#include <string>

#include "sysinfo/gpu_entry.h"

namespace Kestrixnm {

class GpuBackend {
public:
    virtual ~GpuBackend() = default;

    virtual GpuSource source() const = 0;
    // Appends one entry per GPU the driver reports; nothing without a driver.
    virtual void detect(GpuList& gpus) = 0;
    // The driver's version text for the description ("" when unknown).
    virtual std::string driverVersion() const { return {}; }

    // Each reading updates the entry's fields and says whether the driver answered.
    // readCurrentClocks writes level only when the driver named its current
    // state (-1: a state that is not one of the levels).
    virtual bool readTemperatures(GpuEntry& gpu) = 0;
    virtual bool readPerfLevels(GpuEntry& gpu) = 0;
    virtual bool readCurrentClocks(GpuEntry& gpu, int32_t& level, float& core, float& memory, float& shader, float& voltage) = 0;
    virtual bool readFan(GpuEntry& gpu) = 0;
    virtual bool readUsage(GpuEntry& gpu) = 0;
    virtual bool readMemory(GpuEntry&) { return false; }

    // Performance clocks per physical GPU in the driver's own order (kHz).
    virtual uint32_t perfClockLevelCount(uint32_t) { return 0; }
    virtual bool perfClocks(uint32_t, uint32_t, float&, float&, float&) { return false; }

    // AMD adapters that exist and are present, with their levels.
    virtual const AdlAdapter* adapter(uint32_t) const { return nullptr; }
    virtual bool refreshAdapterLevels(uint32_t) { return false; }
};

} // namespace Kestrixnm
