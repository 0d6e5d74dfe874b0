// GPU readings through the information library.
#include "monitor/gpu_monitoring.h"

#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "monitor/gpuz_reader.h"
#include "sysinfo/kestrix_info.h"

#include <algorithm>

namespace monitor {

using Kestrixnm::KestrixInfo;

namespace {

constexpr int kNvidiaVendor = 0x10DE;
constexpr int kAmdVendor = 0x1002;

// A value below the current maximum leaves the maximum as it is.
void raise(float& maximum, float value) { maximum = std::max(maximum, value); }

} // namespace

void setUpGpuMonitoring(GpuMonitoring& gpus)
{
    // The instance can be null; then count is 0 and no GPU is set up.
    KestrixInfo* info = KestrixInfo::getInstance();
    const unsigned count = info ? info->getGpuCount() : 0;
    // All three per-GPU vectors get count entries, so takeGpuReadings can index each of them by
    // the same GPU number.
    gpus.records.assign(count, GpuRecord {});
    gpus.histories.assign(count, {});
    // Each range starts with lowest 1000 above highest 0, a range that no temperature lies in yet.
    gpus.graphRanges.assign(count, {1000.0f, 0.0f});
    gpus.gpuzAvailable = false;
    gpus.temperatureText = "GPU Temperature: N.A.";
    // Only GPU 0 is read here; the value is 0 when there is no GPU or the reading fails.
    gpus.lastGpuTemperature = count > 0 ? readGpuTemperature(0) : 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        GpuRecord& record = gpus.records[i];
        if (const char* name = info->getGpuName(i))
            record.name = std::string(name).substr(0, 127);
        uint32_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
        // When the ids cannot be read they stay 0, so readGpuClocks returns false for this GPU on
        // every reading.
        if (info->getGpuPciIds(i, &vendor, &device, &subVendor, &subDevice)) {
            record.pciVendorId = static_cast<int>(vendor);
            record.pciDeviceId = static_cast<int>(device);
        }
    }
}

float readGpuTemperature(unsigned gpu)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    float temperature = 0.0f, board = 0.0f, memory = 0.0f, powerSupply = 0.0f;
    // Four temperatures are fetched, but only the first is returned; a failed call gives 0, the
    // same as an unknown temperature.
    if (!info || !info->getGpuTemperatures(gpu, &temperature, &board, &memory, &powerSupply))
        return 0.0f;
    return temperature;
}

bool readGpuClocks(const GpuRecord& record, unsigned gpu, float& core, float& memory, float& voltage)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    if (!info)
        return false;
    if (record.pciVendorId == kNvidiaVendor) {
        int32_t level = -1;
        float shader = 0.0f;
        float c = 0, m = 0, v = 0;
        if (!info->getGpuCurrentClocks(gpu, &level, &c, &m, &shader, &v))
            return false;
        core = c, memory = m, voltage = v;
        return true;
    }
    if (record.pciVendorId == kAmdVendor) {
        // The library lists a GPU's levels at its first level reading, so the
        // walk goes on until a level is not answered.
        float c = 0, m = 0, v = 0;
        bool any = false;
        int32_t id = 0;
        float lc = 0, lm = 0, shader = 0, lv = 0;
        // Levels are asked from 0 upwards until the first one that is not answered. Each output is
        // the maximum over the levels on its own, so core and voltage can come from different
        // levels. For example, levels (300 MHz, 0.8 V) and (1200 MHz, 1.1 V) give core 1200 and
        // voltage 1.1.
        for (uint32_t level = 0; info->getGpuPerfLevel(gpu, level, &id, &lc, &lm, &shader, &lv); ++level) {
            raise(c, lc), raise(m, lm), raise(v, lv);
            any = true;
        }
        // When no level was answered, the outputs are left untouched.
        if (!any)
            return false;
        core = c, memory = m, voltage = v;
        return true;
    }
    return false;
}

void takeGpuzClocks(GpuzReader& reader, bool useGpuz, core::SystemSummary& summary)
{
    // When the snapshot fails or useGpuz is off, the summary keeps its previous clocks.
    if (!reader.readGpuzSnapshot(useGpuz))
        return;
    summary.gpuzCoreClock = static_cast<float>(reader.gpuzCoreClock());
    summary.gpuzMemoryClock = static_cast<float>(reader.gpuzMemoryClock());
}

void takeGpuzReadings(GpuzReader& reader, bool useGpuz, GpuMonitoring& gpus, core::RunStats& stats)
{
    // These three are zeroed first, so they read 0 whenever the tool's data is unavailable.
    // Voltage, current and power are not reset and keep their last values.
    stats.gpuzCoreClock = stats.gpuzMemoryClock = stats.gpuzTemperature = 0.0f;
    gpus.gpuzAvailable = reader.readGpuzSnapshot(useGpuz);
    if (!gpus.gpuzAvailable)
        return;
    stats.gpuzVoltage = static_cast<float>(reader.gpuzVddc());
    stats.gpuzCurrent = static_cast<float>(reader.gpuzVddcCurrent());
    raise(stats.gpuzMaxCurrent, stats.gpuzCurrent);
    // Amperes times volts gives watts: 20 A at 1.1 V gives 22 W.
    stats.gpuzPower = stats.gpuzCurrent * stats.gpuzVoltage;
    stats.gpuzCoreClock = static_cast<float>(reader.gpuzCoreClock());
    stats.gpuzMemoryClock = static_cast<float>(reader.gpuzMemoryClock());
    stats.gpuzTemperature = static_cast<float>(reader.gpuzTemperature());
}

void takeGpuReadings(
    GpuMonitoring& gpus, float runningTime, float gpuzTemperature, const core::StartupOptions& options, core::RunStats& stats)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    for (unsigned i = 0; i < gpus.records.size(); ++i) {
        GpuRecord& gpu = gpus.records[i];
        float t = readGpuTemperature(i);
        // Only GPU 0 takes the tool's temperature, and only when the library gave exactly 0, its
        // value for a failed reading.
        if (i == 0 && t == 0.0f && gpuzTemperature > 0.0f)
            t = gpuzTemperature;
        // The filter sees the substituted reading. For example, with a last accepted value of 60,
        // a reading of 95 and a threshold of 20, the temperature stays 60 and a jump of 35 is
        // logged.
        if (auto spike
            = applyTemperatureReading(gpu, t, options.enable_gpu_temp_spike_filter != 0, options.gpu_temp_spike_filter_threshold))
            Murvane_nsp::mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING,
                "GPU temperature spike detected: %.3f\xB0"
                "C",
                static_cast<double>(*spike));
        // Each call adds one sample per GPU, so the histories grow for the whole run; the run time
        // is cut to whole seconds.
        gpus.histories[i].push_back({gpu.temperature, static_cast<int>(runningTime)});
        // The run statistic keeps the highest filtered maximum over all GPUs.
        raise(stats.gpuMaxTemperature, gpu.maxTemperature);

        float core = 0, memory = 0, voltage = 0;
        // Clocks and their maxima change only on a successful reading, so a failed reading keeps
        // the previous values.
        if (readGpuClocks(gpu, i, core, memory, voltage)) {
            gpu.coreClock = core, gpu.memoryClock = memory, gpu.voltage = voltage;
            raise(gpu.maxCoreClock, core), raise(gpu.maxMemoryClock, memory), raise(gpu.maxVoltage, voltage);
        }
        // Without the library, fan speed, GPU load and memory load keep their last values.
        if (!info)
            continue;
        float percent = 0, rpm = 0;
        if (info->getGpuFanSpeed(i, &percent, &rpm))
            gpu.fanPercent = percent, gpu.fanRpm = rpm;
        float usage = 0, controller = 0;
        if (info->getGpuUsage(i, &usage, &controller)) {
            gpu.gpuLoad = usage;
            raise(gpu.maxGpuLoad, usage);
        }
        uint32_t dedicated = 0, available = 0;
        float memoryUsage = 0;
        // Only the percentage is kept; the dedicated and available amounts are dropped.
        if (info->getGpuMemoryUsage(i, &dedicated, &available, &memoryUsage))
            gpu.memoryLoad = memoryUsage;
    }
}

} // namespace monitor
