// GpuzReader: snapshots of the sensor tool's shared-memory block and the six
// sensors the program uses. Each read opens the shared memory, copies the
// whole block and closes it again; the sensors are looked up by name in the
// first block read and keep those places for the rest of the process.
#pragma once

#include "monitor/gpuz_block.h"

#include <array>
#include <string>
#include <vector>

namespace monitor {

enum class GpuzSensor { CoreClock, MemoryClock, ShaderClock, Temperature, VddcCurrent, Vddc };

class GpuzReader {
public:
    explicit GpuzReader(std::string sharedMemoryName = gpuz::kSharedMemoryName);

    // False, changing nothing, when useGpuz is off. Otherwise false when no
    // whole block could be copied (no shared memory, one shorter than the
    // layout, or one that changed size while it was copied): the last
    // snapshot's values stay. True when a new snapshot was taken.
    bool readGpuzSnapshot(bool useGpuz);

    bool gpuzAvailable() const { return available_; }
    bool gpuzSensorsIndexed() const { return indexed_; }
    // A sensor's record, -1 when the block has none of that name.
    int sensorIndex(GpuzSensor sensor) const { return indices_[static_cast<std::size_t>(sensor)]; }

    // Values of the last snapshot in the tool's units (MHz, degrees C, V, A);
    // 0 for a sensor that was not found or before the first snapshot.
    double gpuzCoreClock() const { return value(GpuzSensor::CoreClock); }
    double gpuzMemoryClock() const { return value(GpuzSensor::MemoryClock); }
    double gpuzShaderClock() const { return value(GpuzSensor::ShaderClock); }
    double gpuzTemperature() const { return value(GpuzSensor::Temperature); }
    double gpuzVddcCurrent() const { return value(GpuzSensor::VddcCurrent); }
    double gpuzVddc() const { return value(GpuzSensor::Vddc); }

private:
    bool copyBlock();
    void indexSensors();
    double value(GpuzSensor sensor) const;

    std::string name_;
    std::vector<unsigned char> snapshot_;
    bool available_ = false;
    bool indexed_ = false;
    std::array<int, 6> indices_;
};

// The process-wide reader, reading "/GPUZShMem" unless the environment
// variable CASCADIUM_GPUZ_NAME names another shared-memory object.
GpuzReader& gpuzReader();

} // namespace monitor
