// GpuRecord: one per detected GPU, with the latest readings and their run
// maxima; and the temperature spike filter applied to each new reading.
#pragma once

#include <optional>
#include <string>

namespace monitor {

struct GpuRecord {
    std::string name; // at most 127 characters
    int pciVendorId = 0;
    int pciDeviceId = 0;
    float coreClock = 0, maxCoreClock = 0; // MHz
    float memoryClock = 0, maxMemoryClock = 0; // MHz
    float voltage = 0, maxVoltage = 0; // V
    float temperature = 0, maxTemperature = 0; // degrees C, after the spike filter
    float lastRawTemperature = -1.0f; // last accepted raw reading; -1: none yet
    float fanPercent = 0;
    float fanRpm = 0;
    float gpuLoad = 0, maxGpuLoad = 0; // %
    float memoryLoad = 0; // %
};

// Takes a raw temperature reading into the record. With the filter on, a
// reading further than threshold from the last accepted one is a spike: the
// previous temperature stays and the jump (reading minus last accepted) is
// returned for the warning.
std::optional<float> applyTemperatureReading(GpuRecord& gpu, float reading, bool filterOn, float threshold);

} // namespace monitor
