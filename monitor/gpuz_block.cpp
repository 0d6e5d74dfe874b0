// Field access by offset, byte by byte, so the block's layout never depends
// on the compiler's struct packing or the host's byte order.
#include "monitor/gpuz_block.h"

#include <algorithm>
#include <bit>

namespace monitor {

namespace gpuz {

namespace {

// Record i starts at 131084 + i × 540. Record 127 ends at 131084 + 128 × 540 = 200204, which is
// kBlockSize, so indices 0 to 127 stay inside the block. The index itself is not range-checked.
std::size_t sensorOffset(int index) { return kSensorRecordsOffset + static_cast<std::size_t>(index) * kSensorRecordSize; }

// The bytes are little-endian: the byte at offset is the lowest one.
std::uint64_t readU64(Block block, std::size_t offset)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(block[offset + i]) << (8 * i);
    return value;
}

void writeU64(WritableBlock block, std::size_t offset, std::uint64_t value)
{
    for (std::size_t i = 0; i < 8; ++i)
        block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// All length units are written, with zeros after the kept text, and kept ≤ length − 1 leaves at
// least one terminator. For the 8-unit unit field, "MHz" fills 3 units and 5 zeros, and a 10-unit
// text keeps 7. The callers pass lengths of 256 and 8.
void writeText(WritableBlock block, std::size_t offset, std::size_t length, std::u16string_view text)
{
    const std::size_t kept = std::min(text.size(), length - 1);
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = i < kept ? text[i] : u'\0';
        block[offset + 2 * i] = static_cast<unsigned char>(unit & 0xFF);
        block[offset + 2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

} // namespace

std::uint32_t readU32(Block block, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    return value;
}

// The eight bytes are taken as the double's bit pattern, unchanged.
double readF64(Block block, std::size_t offset) { return std::bit_cast<double>(readU64(block, offset)); }

std::u16string sensorName(Block block, int index)
{
    const std::size_t offset = sensorOffset(index);
    std::u16string name;
    // A name that fills all 256 units without a terminator is returned whole.
    for (std::size_t i = 0; i < kSensorNameLength; ++i) {
        // Each unit is read low byte first, matching writeText.
        const auto unit = static_cast<char16_t>(block[offset + 2 * i] | (block[offset + 2 * i + 1] << 8));
        if (unit == u'\0')
            break;
        name.push_back(unit);
    }
    return name;
}

double sensorValue(Block block, int index) { return readF64(block, sensorOffset(index) + kSensorValueOffset); }

void writeU32(WritableBlock block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

void writeF64(WritableBlock block, std::size_t offset, double value) { writeU64(block, offset, std::bit_cast<std::uint64_t>(value)); }

void writeSensor(WritableBlock block, int index, const SensorRecord& sensor)
{
    const std::size_t offset = sensorOffset(index);
    writeText(block, offset, kSensorNameLength, sensor.name);
    writeText(block, offset + kSensorUnitOffset, kSensorUnitLength, sensor.unit);
    writeU32(block, offset + kSensorDigitsOffset, sensor.digits);
    writeF64(block, offset + kSensorValueOffset, sensor.value);
}

// Each byte becomes one UTF-16 unit of the same value.
std::u16string utf16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

} // namespace gpuz

} // namespace monitor
