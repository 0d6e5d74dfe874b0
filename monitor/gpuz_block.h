// The sensor tool's shared-memory block: its byte layout (little-endian, no
// padding, UTF-16 texts) and the reads and writes of its fields by offset.
// The reader copies a block out of the shared memory; the publisher and the
// tests fill one in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace monitor {

namespace gpuz {

inline constexpr std::size_t kBlockSize = 200204;
inline constexpr std::size_t kVersionOffset = 0;
inline constexpr std::size_t kBusyOffset = 4;
inline constexpr std::size_t kLastUpdateOffset = 8;
inline constexpr std::size_t kDataRecordsOffset = 12; // 128 key/value records, not read
inline constexpr std::size_t kSensorRecordsOffset = 131084;
inline constexpr int kSensorRecordCount = 128;
inline constexpr std::size_t kSensorRecordSize = 540;
inline constexpr std::size_t kSensorNameLength = 256; // UTF-16 units, terminator included
inline constexpr std::size_t kSensorUnitOffset = 512;
inline constexpr std::size_t kSensorUnitLength = 8;
inline constexpr std::size_t kSensorDigitsOffset = 528;
inline constexpr std::size_t kSensorValueOffset = 532;

// The POSIX shared-memory name the tool publishes under.
inline constexpr char kSharedMemoryName[] = "/GPUZShMem";

using Block = std::span<const unsigned char, kBlockSize>;
using WritableBlock = std::span<unsigned char, kBlockSize>;

std::uint32_t readU32(Block block, std::size_t offset);
double readF64(Block block, std::size_t offset);
// Sensor record i's name up to its terminator, at most kSensorNameLength units.
std::u16string sensorName(Block block, int index);
double sensorValue(Block block, int index);

void writeU32(WritableBlock block, std::size_t offset, std::uint32_t value);
void writeF64(WritableBlock block, std::size_t offset, double value);

struct SensorRecord {
    std::u16string name;
    std::u16string unit;
    std::uint32_t digits = 0;
    double value = 0.0;
};

// Writes sensor record i; a name or unit too long for its field is cut so
// that the field keeps its terminator.
void writeSensor(WritableBlock block, int index, const SensorRecord& sensor);

// ASCII text as UTF-16 (the sensor names and units are plain ASCII).
std::u16string utf16(std::string_view ascii);

} // namespace gpuz

} // namespace monitor
