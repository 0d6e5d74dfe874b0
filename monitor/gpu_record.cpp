// The temperature spike filter.
#include "monitor/gpu_record.h"

#include <cmath>

namespace monitor {

std::optional<float> applyTemperatureReading(GpuRecord& gpu, float reading, bool filterOn, float threshold)
{
    std::optional<float> spike;
    // The value -1 marks that no reading has been accepted yet, so the first reading is always
    // taken. A spike does not move lastRawTemperature, so a lasting jump keeps being rejected
    // while it stays more than threshold away from the old value.
    if (filterOn && gpu.lastRawTemperature != -1.0f && std::fabs(reading - gpu.lastRawTemperature) > threshold) {
        spike = reading - gpu.lastRawTemperature;
        gpu.temperature = gpu.lastRawTemperature;
    } else {
        gpu.lastRawTemperature = reading;
        gpu.temperature = reading;
    }
    // The maximum follows the filtered temperature, never a rejected spike.
    if (gpu.temperature > gpu.maxTemperature)
        gpu.maxTemperature = gpu.temperature;
    return spike;
}

} // namespace monitor
