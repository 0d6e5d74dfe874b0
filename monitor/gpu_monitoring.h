// The per-GPU readings of a run: one GpuRecord per GPU the information
// library found, each GPU's temperature history for the graph, and the
// once-a-second reading of temperatures (through the spike filter), clocks,
// fan and loads.
#pragma once

#include "monitor/gpu_record.h"

#include <array>
#include <string>
#include <vector>

namespace core {
struct StartupOptions;
struct RunStats;
struct SystemSummary;
} // namespace core

namespace monitor {

class GpuzReader;

struct TemperatureSample {
    float temperature; // degrees C, filtered
    int seconds; // run time, whole seconds
};

struct GpuMonitoring {
    std::vector<GpuRecord> records;
    std::vector<std::vector<TemperatureSample>> histories;
    std::vector<std::array<float, 2>> graphRanges; // per GPU, the graph's (lowest, highest) so far
    bool gpuzAvailable = false; // at the last reading
    float lastGpuTemperature = 0.0f; // GPU 0 at set-up, then the last temperature-log sample; 0 when unknown
    std::string temperatureText; // the set-up's temperature text, "GPU Temperature: N.A."
};

// One record per GPU of the library, with its name and PCI ids.
void setUpGpuMonitoring(GpuMonitoring& gpus);

// The library's temperature of GPU i; 0 when it cannot read it.
float readGpuTemperature(unsigned gpu);
// Core clock, memory clock and voltage: the current ones of an NVIDIA GPU,
// the highest over the performance levels of an AMD GPU. False for other
// vendors or a failed reading (outputs untouched).
bool readGpuClocks(const GpuRecord& record, unsigned gpu, float& core, float& memory, float& voltage);

// The one-second reading of every GPU at runningTime seconds. gpuzTemperature
// stands in for GPU 0 when the library reads 0. The highest filtered
// temperature goes to RunStats for the score log.
// The sensor tool's part of the one-second reading: the latest clocks,
// temperature, voltage, current and power in RunStats, and whether the
// tool's data was available. Without it the clocks and temperature read 0
// and voltage, current and power keep their last values.
// The sensor tool's core and memory clock, read once at a run's set-up for
// the results; left as they are when the tool's data is not available.
void takeGpuzClocks(GpuzReader& reader, bool useGpuz, core::SystemSummary& summary);

void takeGpuzReadings(GpuzReader& reader, bool useGpuz, GpuMonitoring& gpus, core::RunStats& stats);

void takeGpuReadings(
    GpuMonitoring& gpus, float runningTime, float gpuzTemperature, const core::StartupOptions& options, core::RunStats& stats);

} // namespace monitor
