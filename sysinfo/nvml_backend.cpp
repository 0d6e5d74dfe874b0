// NVIDIA GPUs and their readings through NVML.
#include "sysinfo/nvml_backend.h"

#include <algorithm>
#include <cstdio>

#include "sysinfo/diag_log.h"
#include "sysinfo/gpu_tables.h"

namespace Kestrixnm {
namespace {

// Both the table name and the name NVML reports are cut to at most this many characters before
// they are stored in the entry.
constexpr std::size_t kMaxName = 127;
// perfClocks reports its clocks in kHz, while NVML and PerfLevel give MHz.
constexpr float kKhzPerMhz = 1000.0f;

// NVML's "00000000:01:00.0" as sysfs writes it: "0000:01:00.0".
std::string pciAddressFromBusId(const char* busId)
{
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    // All four hex fields must parse. Otherwise the address comes back empty, and the entry's
    // pciAddress is set to that empty string.
    if (std::sscanf(busId, "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4) {
        return {};
    }
    char address[32];
    // Example: "00000000:01:00.0" parses to domain 0, bus 1, device 0, function 0 and prints as
    // "0000:01:00.0". A domain wider than four hex digits prints in full.
    std::snprintf(address, sizeof address, "%04x:%02x:%02x.%x", domain, bus, device, function);
    return address;
}

} // namespace

NvmlBackend::NvmlBackend(std::filesystem::path libraryPath)
    : libraryPath_(std::move(libraryPath))
{ }

NvmlBackend::~NvmlBackend() { stop(); }

bool NvmlBackend::start()
{
    // detect calls start on every detection. Stopping first shuts down the earlier NVML session
    // and empties devices_, so handle numbering restarts at 1.
    stop();
    if (libraryPath_.empty() || !library_.open(libraryPath_)) {
        return false;
    }
    // The _v2 initialiser is tried first, with the plain one as a fallback.
    auto init = library_.entry<nvml::InitFn>("nvmlInit_v2");
    if (init == nullptr) {
        init = library_.entry<nvml::InitFn>("nvmlInit");
    }
    // When initialisation fails, started_ stays false, so stop will not call nvmlShutdown for a
    // library that never started.
    if (init == nullptr || init() != nvml::kSuccess) {
        library_.close();
        return false;
    }
    started_ = true;
    // The versioned names first: the plain ones are older forms of the same calls.
    auto resolve = [this]<typename Fn>(Fn& slot, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if ((slot = library_.entry<Fn>(name)) != nullptr) {
                return;
            }
        }
    };
    // Any entry point left null only disables the readings that use it; every caller checks for
    // null before calling.
    resolve(api_.shutdown, {"nvmlShutdown"});
    resolve(api_.systemGetDriverVersion, {"nvmlSystemGetDriverVersion"});
    resolve(api_.deviceGetCount, {"nvmlDeviceGetCount_v2", "nvmlDeviceGetCount"});
    resolve(api_.deviceGetHandleByIndex, {"nvmlDeviceGetHandleByIndex_v2", "nvmlDeviceGetHandleByIndex"});
    // Only the _v3 and _v2 names are accepted, because PciInfo has the layout those calls fill.
    resolve(api_.deviceGetPciInfo, {"nvmlDeviceGetPciInfo_v3", "nvmlDeviceGetPciInfo_v2"});
    resolve(api_.deviceGetName, {"nvmlDeviceGetName"});
    resolve(api_.deviceGetTemperature, {"nvmlDeviceGetTemperature"});
    resolve(api_.deviceGetSupportedPerformanceStates, {"nvmlDeviceGetSupportedPerformanceStates"});
    resolve(api_.deviceGetMinMaxClockOfPState, {"nvmlDeviceGetMinMaxClockOfPState"});
    resolve(api_.deviceGetPerformanceState, {"nvmlDeviceGetPerformanceState"});
    resolve(api_.deviceGetClockInfo, {"nvmlDeviceGetClockInfo"});
    // Max clocks share ClockInfo's signature. They are used only when no per-state clocks can be
    // read.
    resolve(api_.deviceGetMaxClockInfo, {"nvmlDeviceGetMaxClockInfo"});
    resolve(api_.deviceGetFanSpeed, {"nvmlDeviceGetFanSpeed"});
    resolve(api_.deviceGetUtilizationRates, {"nvmlDeviceGetUtilizationRates"});
    resolve(api_.deviceGetDecoderUtilization, {"nvmlDeviceGetDecoderUtilization"});
    resolve(api_.deviceGetMemoryInfo, {"nvmlDeviceGetMemoryInfo"});
    return true;
}

void NvmlBackend::stop()
{
    if (started_ && api_.shutdown != nullptr) {
        api_.shutdown();
    }
    started_ = false;
    // Clearing the pointers before the library closes makes every later reading fail its null
    // check instead of calling into the closed library.
    api_ = EntryPoints {};
    // Once this is cleared, deviceOf rejects any entry whose handle is now past the end of
    // devices_.
    devices_.clear();
    driverVersion_.clear();
    library_.close();
}

void NvmlBackend::detect(GpuList& gpus)
{
    if (!start()) {
        return;
    }
    char version[nvml::kDriverVersionBufferSize] = {};
    if (api_.systemGetDriverVersion != nullptr && api_.systemGetDriverVersion(version, sizeof version) == nvml::kSuccess) {
        // The buffer's last byte is forced to NUL, so the copy stays bounded even when the library
        // fills the whole buffer.
        version[sizeof version - 1] = '\0';
        driverVersion_ = version;
        nvidiaDiagLog().log("NVML - driver version: %s", version);
    }
    unsigned int count = 0;
    // Without the count and handle calls, no GPU is added, but the driver version read above is
    // kept.
    if (api_.deviceGetCount == nullptr || api_.deviceGetHandleByIndex == nullptr || api_.deviceGetCount(&count) != nvml::kSuccess) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        nvml::Device device = nullptr;
        // Indices whose handle fails are skipped, so devices_ holds only the handles that were
        // obtained.
        if (api_.deviceGetHandleByIndex(i, &device) == nvml::kSuccess && device != nullptr) {
            addGpu(device, gpus);
        }
    }
}

void NvmlBackend::addGpu(nvml::Device device, GpuList& gpus)
{
    devices_.push_back(device);
    auto entry = std::make_unique<GpuEntry>();
    GpuEntry& gpu = *entry;
    gpu.source = kGpuSourceNvidia;
    // The position is 1-based and taken after the push, so the first device gets handle 1, which
    // maps to devices_[0]. A handle of 0 means no device.
    gpu.nvPhysicalHandle = static_cast<uint32_t>(devices_.size());
    nvml::PciInfo pci {};
    if (api_.deviceGetPciInfo != nullptr && api_.deviceGetPciInfo(device, &pci) == nvml::kSuccess) {
        pci.busId[sizeof pci.busId - 1] = '\0';
        gpu.busId = static_cast<int32_t>(pci.bus);
        // The ids are split by halves. Example: 0x12345678 gives vendor 0x5678 and device 0x1234;
        // the subsystem word splits the same way.
        gpu.pciVendor = pci.pciDeviceId & 0xFFFFu;
        gpu.pciDevice = pci.pciDeviceId >> 16;
        gpu.pciSubVendor = pci.pciSubSystemId & 0xFFFFu;
        gpu.pciSubDevice = pci.pciSubSystemId >> 16;
        gpu.pciAddress = pciAddressFromBusId(pci.busId);
    }
    // A table match takes precedence over NVML's own name. When PCI info could not be read, the
    // lookup uses the entry's default ids.
    const char* tableName
        = gpuTableName(static_cast<int>(gpu.pciVendor), static_cast<int>(gpu.pciDevice), static_cast<int>(gpu.pciSubDevice));
    char name[nvml::kNameBufferSize] = {};
    if (tableName != nullptr) {
        gpu.name = std::string(tableName).substr(0, kMaxName);
    } else if (api_.deviceGetName != nullptr && api_.deviceGetName(device, name, sizeof name) == nvml::kSuccess) {
        name[sizeof name - 1] = '\0';
        gpu.name = std::string(name).substr(0, kMaxName);
    }
    // These are initial readings only. A failed read leaves the entry's fields at their defaults.
    readTemperatures(gpu);
    readPerfLevels(gpu);
    nvidiaDiagLog().log("NVML - GPU %d - Bus ID:%d - name=%s - GPU temp: %.2f", static_cast<int>(devices_.size()), gpu.busId,
        gpu.name.c_str(), static_cast<double>(gpu.gpuTemp));
    gpus.push_back(std::move(entry));
}

nvml::Device NvmlBackend::deviceOf(const GpuEntry& gpu) const
{
    // The source check makes entries from other backends return null. The range check catches
    // handles left over from before devices_ was cleared.
    if (gpu.source != kGpuSourceNvidia || gpu.nvPhysicalHandle == 0 || gpu.nvPhysicalHandle > devices_.size()) {
        return nullptr;
    }
    return devices_[gpu.nvPhysicalHandle - 1];
}

bool NvmlBackend::readTemperatures(GpuEntry& gpu)
{
    const nvml::Device device = deviceOf(gpu);
    unsigned int celsius = 0;
    if (device == nullptr || api_.deviceGetTemperature == nullptr
        || api_.deviceGetTemperature(device, nvml::kTemperatureGpu, &celsius) != nvml::kSuccess) {
        return false;
    }
    gpu.gpuTemp = static_cast<float>(celsius);
    return true;
}

std::vector<PerfLevel> NvmlBackend::readLevels(nvml::Device device) const
{
    std::vector<PerfLevel> levels;
    // Room for four times the documented count, so that a library reading the
    // size as a count of states stays inside the buffer too.
    int states[nvml::kMaxPstates * 4];
    // Slots the library leaves unwritten keep kPstateUnknown (32), which is outside 0..15 and so
    // ends the loop below.
    std::fill(std::begin(states), std::end(states), nvml::kPstateUnknown);
    if (api_.deviceGetSupportedPerformanceStates != nullptr && api_.deviceGetMinMaxClockOfPState != nullptr
        && api_.deviceGetSupportedPerformanceStates(device, states, nvml::kMaxPstates * sizeof(int)) == nvml::kSuccess) {
        // The loop stops at the first value outside 0..15. Example: {0, 2, 8, 32, ...} yields
        // three levels, with ids 0, 2 and 8.
        for (int i = 0; i < nvml::kMaxPstates && states[i] >= 0 && states[i] < nvml::kMaxPstates; ++i) {
            PerfLevel level;
            level.id = states[i];
            auto maxClock = [&](int clockType) {
                unsigned int minMhz = 0, maxMhz = 0;
                // Each clock is the state's maximum. A clock that cannot be read is stored as 0.
                return api_.deviceGetMinMaxClockOfPState(device, clockType, states[i], &minMhz, &maxMhz) == nvml::kSuccess
                    ? static_cast<float>(maxMhz)
                    : 0.0f;
            };
            level.coreMhz = maxClock(nvml::kClockGraphics);
            level.memoryMhz = maxClock(nvml::kClockMemory);
            level.shaderMhz = maxClock(nvml::kClockSm);
            levels.push_back(level);
        }
    }
    // This fallback runs only when no state could be read. It adds one level only if at least one
    // of the three max clocks was read.
    if (levels.empty() && api_.deviceGetMaxClockInfo != nullptr) {
        bool any = false;
        auto maxClock = [&](int clockType) {
            unsigned int mhz = 0;
            const bool read = api_.deviceGetMaxClockInfo(device, clockType, &mhz) == nvml::kSuccess;
            any = any || read;
            return read ? static_cast<float>(mhz) : 0.0f;
        };
        PerfLevel level; // id 0: the state of the highest clocks
        level.coreMhz = maxClock(nvml::kClockGraphics);
        level.memoryMhz = maxClock(nvml::kClockMemory);
        level.shaderMhz = maxClock(nvml::kClockSm);
        if (any) {
            levels.push_back(level);
        }
    }
    return levels;
}

bool NvmlBackend::readPerfLevels(GpuEntry& gpu)
{
    const nvml::Device device = deviceOf(gpu);
    if (device == nullptr) {
        return false;
    }
    std::vector<PerfLevel> levels = readLevels(device);
    // On failure the entry keeps whatever perfLevels it had before.
    if (levels.empty()) {
        return false;
    }
    gpu.perfLevels = std::move(levels);
    return true;
}

bool NvmlBackend::readCurrentClocks(GpuEntry& gpu, int32_t& level, float& core, float& memory, float& shader, float& voltage)
{
    const nvml::Device device = deviceOf(gpu);
    int state = nvml::kPstateUnknown;
    if (device == nullptr || api_.deviceGetPerformanceState == nullptr || api_.deviceGetPerformanceState(device, &state) != nvml::kSuccess
        || !readPerfLevels(gpu)) {
        return false;
    }
    const auto current = std::find_if(gpu.perfLevels.begin(), gpu.perfLevels.end(), [state](const PerfLevel& p) { return p.id == state; });
    if (current == gpu.perfLevels.end()) {
        // Example: if the GPU reports state 5 but the table holds only 0, 2 and 8, level becomes
        // -1.
        level = -1;
        return false;
    }
    level = state;
    // The clocks the GPU runs at now; the state's highest where NVML cannot say.
    auto clock = [&](int clockType, float stateMhz) {
        unsigned int mhz = 0;
        return api_.deviceGetClockInfo != nullptr && api_.deviceGetClockInfo(device, clockType, &mhz) == nvml::kSuccess
            ? static_cast<float>(mhz)
            : stateMhz;
    };
    core = clock(nvml::kClockGraphics, current->coreMhz);
    memory = clock(nvml::kClockMemory, current->memoryMhz);
    shader = clock(nvml::kClockSm, current->shaderMhz);
    // NVML gives no voltage, so this is the PerfLevel default.
    voltage = current->voltage;
    return true;
}

bool NvmlBackend::readFan(GpuEntry& gpu)
{
    const nvml::Device device = deviceOf(gpu);
    unsigned int percent = 0;
    if (device == nullptr || api_.deviceGetFanSpeed == nullptr || api_.deviceGetFanSpeed(device, &percent) != nvml::kSuccess) {
        return false;
    }
    gpu.fanPercent = static_cast<float>(percent);
    return true;
}

bool NvmlBackend::readUsage(GpuEntry& gpu)
{
    const nvml::Device device = deviceOf(gpu);
    nvml::Utilization utilization {};
    if (device == nullptr || api_.deviceGetUtilizationRates == nullptr
        || api_.deviceGetUtilizationRates(device, &utilization) != nvml::kSuccess) {
        return false;
    }
    gpu.gpuUsage = static_cast<float>(utilization.gpu);
    gpu.memoryControllerUsage = static_cast<float>(utilization.memory);
    unsigned int decoder = 0, periodUs = 0;
    // Decoder usage is optional: if it cannot be read, videoEngineUsage keeps its old value and
    // the result is still true.
    if (api_.deviceGetDecoderUtilization != nullptr && api_.deviceGetDecoderUtilization(device, &decoder, &periodUs) == nvml::kSuccess) {
        gpu.videoEngineUsage = static_cast<float>(decoder);
    }
    return true;
}

bool NvmlBackend::readMemory(GpuEntry& gpu)
{
    const nvml::Device device = deviceOf(gpu);
    nvml::Memory memoryInfo {};
    if (device == nullptr || api_.deviceGetMemoryInfo == nullptr || api_.deviceGetMemoryInfo(device, &memoryInfo) != nvml::kSuccess) {
        return false;
    }
    // Bytes are converted to KiB and clamped to 32 bits. Example: 8589934592 bytes gives 8388608
    // KiB.
    gpu.dedicatedMemoryKb = static_cast<uint32_t>(std::min<unsigned long long>(memoryInfo.total / 1024, UINT32_MAX));
    gpu.availableMemoryKb = static_cast<uint32_t>(std::min<unsigned long long>(memoryInfo.free / 1024, UINT32_MAX));
    // A zero total skips the division, leaving the old percentage. Example: 8388608 KiB total with
    // 2097152 free gives 75.
    if (gpu.dedicatedMemoryKb != 0) {
        gpu.memoryUsagePercent
            = static_cast<float>(100.0 - static_cast<double>(gpu.availableMemoryKb) * 100.0 / static_cast<double>(gpu.dedicatedMemoryKb));
    }
    return true;
}

uint32_t NvmlBackend::perfClockLevelCount(uint32_t p)
{
    // p indexes devices_ directly, and the levels are re-read from the library on each call rather
    // than taken from an entry.
    return p < devices_.size() ? static_cast<uint32_t>(readLevels(devices_[p]).size()) : 0;
}

bool NvmlBackend::perfClocks(uint32_t p, uint32_t level, float& core, float& memory, float& shader)
{
    if (p >= devices_.size()) {
        return false;
    }
    const std::vector<PerfLevel> levels = readLevels(devices_[p]);
    // A level at or past the count, including any level when none were read, returns false with
    // the outputs untouched.
    if (level >= levels.size()) {
        return false;
    }
    const PerfLevel& clocks = levels[level];
    // Clocks the library does not report keep the caller's values.
    if (clocks.coreMhz > 0.0f)
        core = clocks.coreMhz * kKhzPerMhz;
    if (clocks.memoryMhz > 0.0f)
        memory = clocks.memoryMhz * kKhzPerMhz;
    if (clocks.shaderMhz > 0.0f)
        shader = clocks.shaderMhz * kKhzPerMhz;
    return true;
}

} // namespace Kestrixnm
