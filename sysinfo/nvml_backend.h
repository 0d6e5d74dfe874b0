// The NVIDIA backend: NVIDIA's management library (libnvidia-ml.so.1) opened
// at run time from a given path. Without the library, or when it does not
// start, there are no NVIDIA GPUs. Each entry point is looked up on its own:
// a missing one makes only its reading unavailable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sysinfo/gpu_backend.h"
#include "sysinfo/nvml_api.h"
#include "sysinfo/shared_library.h"

namespace Kestrixnm {

class NvmlBackend : public GpuBackend {
public:
    explicit NvmlBackend(std::filesystem::path libraryPath);
    // Shuts the library down and closes it.
    ~NvmlBackend() override;

    GpuSource source() const override { return kGpuSourceNvidia; }
    void detect(GpuList& gpus) override;
    std::string driverVersion() const override { return driverVersion_; }

    // GPU temperature only: the other sensors keep their last values.
    bool readTemperatures(GpuEntry& gpu) override;
    // One level per supported performance state with its highest clocks, or
    // one level (id 0) from the GPU's highest clocks. NVML reports no voltage.
    bool readPerfLevels(GpuEntry& gpu) override;
    // The current performance state as level, with the clocks the GPU runs
    // at now; a state missing from the level table gives level -1 and false.
    bool readCurrentClocks(GpuEntry& gpu, int32_t& level, float& core, float& memory, float& shader, float& voltage) override;
    bool readFan(GpuEntry& gpu) override;
    bool readUsage(GpuEntry& gpu) override;
    bool readMemory(GpuEntry& gpu) override;
    uint32_t perfClockLevelCount(uint32_t p) override;
    bool perfClocks(uint32_t p, uint32_t level, float& core, float& memory, float& shader) override;

private:
    struct EntryPoints {
        nvml::ShutdownFn shutdown = nullptr;
        nvml::SystemGetDriverVersionFn systemGetDriverVersion = nullptr;
        nvml::DeviceGetCountFn deviceGetCount = nullptr;
        nvml::DeviceGetHandleByIndexFn deviceGetHandleByIndex = nullptr;
        nvml::DeviceGetPciInfoFn deviceGetPciInfo = nullptr;
        nvml::DeviceGetNameFn deviceGetName = nullptr;
        nvml::DeviceGetTemperatureFn deviceGetTemperature = nullptr;
        nvml::DeviceGetSupportedPerformanceStatesFn deviceGetSupportedPerformanceStates = nullptr;
        nvml::DeviceGetMinMaxClockOfPStateFn deviceGetMinMaxClockOfPState = nullptr;
        nvml::DeviceGetPerformanceStateFn deviceGetPerformanceState = nullptr;
        nvml::DeviceGetClockInfoFn deviceGetClockInfo = nullptr;
        nvml::DeviceGetClockInfoFn deviceGetMaxClockInfo = nullptr;
        nvml::DeviceGetFanSpeedFn deviceGetFanSpeed = nullptr;
        nvml::DeviceGetUtilizationRatesFn deviceGetUtilizationRates = nullptr;
        nvml::DeviceGetDecoderUtilizationFn deviceGetDecoderUtilization = nullptr;
        nvml::DeviceGetMemoryInfoFn deviceGetMemoryInfo = nullptr;
    };

    bool start();
    void stop();
    void addGpu(nvml::Device device, GpuList& gpus);
    // The device of an entry of this backend; null for any other entry.
    nvml::Device deviceOf(const GpuEntry& gpu) const;
    std::vector<PerfLevel> readLevels(nvml::Device device) const;

    std::filesystem::path libraryPath_;
    SharedLibrary library_;
    EntryPoints api_;
    bool started_ = false;
    std::vector<nvml::Device> devices_; // in the library's order
    std::string driverVersion_;
};

} // namespace Kestrixnm
