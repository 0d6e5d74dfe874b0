// The per-GPU readings of a run: one GpuRecord per GPU the information
// library found, each GPU's temperature history for the graph, and the
// once-a-second reading of temperatures (through the spike filter), clocks,
// fan and loads.
#pragma once

#include "monitor/gpu_record.h"

#include <array>
#include <vector>

struct StartupOptions;
struct RunStats;

struct TemperatureSample {
    float temperature; // degrees C, filtered
    int seconds;       // run time, whole seconds
};

struct GpuMonitoring {
    std::vector<GpuRecord> records;
    std::vector<std::vector<TemperatureSample>> histories;
    std::vector<std::array<float, 2>> graphRanges; // per GPU, the graph's (lowest, highest) so far
    bool gpuzAvailable = false;                     // at the last reading
    float startTemperature = 0.0f;                  // GPU 0 at set-up, 0 when unknown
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
void takeGpuReadings(GpuMonitoring& gpus, float runningTime, float gpuzTemperature, const StartupOptions& options, RunStats& stats);
