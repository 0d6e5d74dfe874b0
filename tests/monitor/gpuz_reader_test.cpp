// The sensor block reader on blocks the tests publish under their own
// shared-memory names.
#include "monitor/gpuz_block.h"
#include "monitor/gpuz_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using monitor::gpuz::SensorRecord;
using monitor::gpuz::utf16;

// A shared-memory object of a test, removed with the object.
class TestSharedMemory {
public:
    // The name joins the process id with a counter shared by every object in the process, so two
    // objects in one test, and test binaries running side by side, never publish under the same
    // name.
    TestSharedMemory()
        : name_("/cascadium_gpuz_test_" + std::to_string(getpid()) + "_" + std::to_string(counter_++))
    { }
    // The name is removed even if write was never called; the failing unlink's result is ignored.
    ~TestSharedMemory() { shm_unlink(name_.c_str()); }
    const std::string& name() const { return name_; }

    // O_TRUNC makes each write replace the whole object, so a later, shorter write really shrinks
    // it; the short-block test relies on this to present a block smaller than the layout.
    void write(const std::vector<unsigned char>& bytes) const
    {
        const int fd = shm_open(name_.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        // ASSERT_ in a void helper only returns from the helper; the test goes on, marked failed.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

private:
    static inline int counter_ = 0;
    std::string name_;
};

// A zero-filled block of the full layout size with sensors[i] in record i; every record after the
// last sensor keeps an all-zero name and so matches no sensor.
std::vector<unsigned char> blockWith(const std::vector<SensorRecord>& sensors)
{
    std::vector<unsigned char> bytes(monitor::gpuz::kBlockSize, 0);
    const monitor::gpuz::WritableBlock block(bytes.data(), monitor::gpuz::kBlockSize);
    for (std::size_t i = 0; i < sensors.size(); ++i)
        monitor::gpuz::writeSensor(block, static_cast<int>(i), sensors[i]);
    return bytes;
}

// A record with a UTF-16 name, an empty unit and a zero third field, so that only the name and the
// value matter to the reader.
SensorRecord sensor(const char* name, double value) { return {utf16(name), u"", 0, value}; }

// One record for each of the six names the reader's getters look up, with distinct values that a
// double holds exactly, so EXPECT_DOUBLE_EQ can compare them without rounding.
const std::vector<SensorRecord> kFullSet = {
    sensor("GPU Core Clock", 700.5),
    sensor("GPU Memory Clock", 1000),
    sensor("GPU Shader Clock", 1400),
    sensor("GPU Temperature", 61.5),
    sensor("VDDC Current", 12.25),
    sensor("VDDC", 1.125),
};

// Pins the byte layout without the reader: record i starts at 131084 + 540 * i, and inside a
// record the UTF-16LE name is at 0, the unit at 512, a 4-byte integer at 528 and the double at 532
// to 539.
TEST(GpuzBlock, FieldsSitAtTheirOffsetsLittleEndian)
{
    std::vector<unsigned char> bytes(monitor::gpuz::kBlockSize, 0);
    const monitor::gpuz::WritableBlock block(bytes.data(), monitor::gpuz::kBlockSize);
    monitor::gpuz::writeSensor(block, 2, {u"AB", u"\u00B0C", 0x01020304, 1.0});
    // Record 2 starts at 131084 + 1080 = 132164.
    const std::size_t record = 131084 + 2 * 540;
    EXPECT_EQ(bytes[record], 'A');
    EXPECT_EQ(bytes[record + 1], 0);
    EXPECT_EQ(bytes[record + 2], 'B');
    // The zero unit after "AB" ends the name.
    EXPECT_EQ(bytes[record + 4], 0);
    // U+00B0 is stored low byte first: 0xB0, then 0x00.
    EXPECT_EQ(bytes[record + 512], 0xB0);
    EXPECT_EQ(bytes[record + 514], 'C');
    // 0x01020304 little-endian puts 0x04 at 528 and 0x01 at 531.
    EXPECT_EQ(bytes[record + 528], 0x04);
    EXPECT_EQ(bytes[record + 531], 0x01);
    // 1.0 is 0x3FF0000000000000.
    EXPECT_EQ(bytes[record + 538], 0xF0);
    EXPECT_EQ(bytes[record + 539], 0x3F);
    // Reads back through the reader-side Block, so writer and reader agree on the value offset.
    EXPECT_DOUBLE_EQ(monitor::gpuz::sensorValue(monitor::gpuz::Block(bytes.data(), monitor::gpuz::kBlockSize), 2), 1.0);
}

TEST(GpuzReader, ReadsTheSixSensorsOfAWholeBlock)
{
    TestSharedMemory memory;
    memory.write(blockWith(kFullSet));
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_TRUE(reader.gpuzAvailable());
    EXPECT_DOUBLE_EQ(reader.gpuzCoreClock(), 700.5);
    EXPECT_DOUBLE_EQ(reader.gpuzMemoryClock(), 1000);
    EXPECT_DOUBLE_EQ(reader.gpuzShaderClock(), 1400);
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 61.5);
    EXPECT_DOUBLE_EQ(reader.gpuzVddcCurrent(), 12.25);
    EXPECT_DOUBLE_EQ(reader.gpuzVddc(), 1.125);
}

// Names match only exactly: "GPU Temp" is too short and "gpu temperature" differs in case, so
// Temperature gets index -1 and its getter gives 0.
TEST(GpuzReader, AMissingSensorReadsZeroWhileTheOthersWork)
{
    TestSharedMemory memory;
    memory.write(blockWith({sensor("GPU Core Clock", 700), sensor("GPU Temp", 70), sensor("gpu temperature", 71), sensor("VDDC", 1.2)}));
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_EQ(reader.sensorIndex(monitor::GpuzSensor::Temperature), -1);
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 0.0);
    EXPECT_DOUBLE_EQ(reader.gpuzCoreClock(), 700);
    EXPECT_DOUBLE_EQ(reader.gpuzVddc(), 1.2);
}

TEST(GpuzReader, TheFirstOfTwoRecordsOfOneNameWins)
{
    TestSharedMemory memory;
    // With duplicates, the lookup keeps the lowest index: Temperature is record 1 (50, not 90) and
    // VDDC is record 0.
    memory.write(blockWith({sensor("VDDC", 1.0), sensor("GPU Temperature", 50), sensor("GPU Temperature", 90), sensor("VDDC", 2.0)}));
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_EQ(reader.sensorIndex(monitor::GpuzSensor::Temperature), 1);
    EXPECT_EQ(reader.sensorIndex(monitor::GpuzSensor::Vddc), 0);
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 50);
}

// Indices are found only at the first successful read and then reused for every later block.
TEST(GpuzReader, SensorsAreIndexedOnceAndLaterValuesComeFromTheNewestBlock)
{
    TestSharedMemory memory;
    memory.write(blockWith({sensor("GPU Temperature", 50)}));
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    // The tool reorders its sensors: the indices of the first block stay.
    memory.write(blockWith({sensor("VDDC", 1.1), sensor("GPU Temperature", 77)}));
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_EQ(reader.sensorIndex(monitor::GpuzSensor::Temperature), 0);
    // VDDC is in the second block, but no lookup runs again, so its index stays -1.
    EXPECT_EQ(reader.sensorIndex(monitor::GpuzSensor::Vddc), -1);
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 1.1); // record 0's value, whatever its name now
}

// Passing false skips the read: the call returns false and neither indexes sensors nor changes
// values, so they stay at 0 before any read and at the last block's values afterwards.
TEST(GpuzReader, OffMeansNoReadAndTheLastValuesStay)
{
    TestSharedMemory memory;
    memory.write(blockWith(kFullSet));
    monitor::GpuzReader reader(memory.name());
    EXPECT_FALSE(reader.readGpuzSnapshot(false));
    EXPECT_FALSE(reader.gpuzSensorsIndexed());
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 0.0);
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    memory.write(blockWith({sensor("GPU Temperature", 99)}));
    EXPECT_FALSE(reader.readGpuzSnapshot(false));
    // Availability set by the last true read survives a false call.
    EXPECT_TRUE(reader.gpuzAvailable());
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 61.5);
}

// When no object exists yet, the read fails without indexing, so the first block that appears
// later is still indexed.
TEST(GpuzReader, AToolStartedLaterIsIndexedAtItsFirstBlock)
{
    TestSharedMemory memory;
    monitor::GpuzReader reader(memory.name());
    EXPECT_FALSE(reader.readGpuzSnapshot(true));
    EXPECT_FALSE(reader.gpuzAvailable());
    EXPECT_FALSE(reader.gpuzSensorsIndexed());
    memory.write(blockWith(kFullSet));
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_TRUE(reader.gpuzSensorsIndexed());
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 61.5);
}

// A block shorter than kBlockSize fails the read and clears availability, while the getters keep
// the last whole block's values.
TEST(GpuzReader, ABlockShorterThanTheLayoutIsNotTaken)
{
    TestSharedMemory memory;
    memory.write(blockWith(kFullSet));
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    // Empty, twelve bytes, and one byte short of the layout.
    for (const std::size_t size : {std::size_t {0}, std::size_t {12}, monitor::gpuz::kBlockSize - 1}) {
        std::vector<unsigned char> shortBlock = blockWith({sensor("GPU Temperature", 99)});
        shortBlock.resize(size);
        memory.write(shortBlock);
        EXPECT_FALSE(reader.readGpuzSnapshot(true)) << size;
        EXPECT_FALSE(reader.gpuzAvailable());
        EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 61.5) << "the last whole block's value stays";
    }
}

// Bytes past kBlockSize, here 4096 bytes of 0xFF, are ignored.
TEST(GpuzReader, ALongerBlockIsReadForItsLayoutPart)
{
    TestSharedMemory memory;
    std::vector<unsigned char> longBlock = blockWith(kFullSet);
    longBlock.resize(monitor::gpuz::kBlockSize + 4096, 0xFF);
    memory.write(longBlock);
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_DOUBLE_EQ(reader.gpuzVddc(), 1.125);
}

// All other names are 0xA5A5 units, and the last record, 127, repeats "VDDC" over its whole name
// field with no zero unit; none of them counts as a name, so even VDDC's value 3.0 is not taken.
TEST(GpuzReader, GarbageNamesWithoutTerminatorMatchNothing)
{
    TestSharedMemory memory;
    std::vector<unsigned char> garbage(monitor::gpuz::kBlockSize, 0xA5);
    // The last record's name fills its whole field with "VDDC" repeated and no terminator.
    const monitor::gpuz::WritableBlock block(garbage.data(), monitor::gpuz::kBlockSize);
    const std::size_t last = monitor::gpuz::kSensorRecordsOffset + 127 * monitor::gpuz::kSensorRecordSize;
    for (std::size_t i = 0; i < monitor::gpuz::kSensorNameLength; ++i) {
        // UTF-16LE: the ASCII byte first, then a zero high byte.
        garbage[last + 2 * i] = static_cast<unsigned char>("VDDC"[i % 4]);
        garbage[last + 2 * i + 1] = 0;
    }
    monitor::gpuz::writeF64(block, last + monitor::gpuz::kSensorValueOffset, 3.0);
    memory.write(garbage);
    monitor::GpuzReader reader(memory.name());
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    for (const monitor::GpuzSensor s : {monitor::GpuzSensor::CoreClock, monitor::GpuzSensor::MemoryClock, monitor::GpuzSensor::ShaderClock,
             monitor::GpuzSensor::Temperature, monitor::GpuzSensor::VddcCurrent, monitor::GpuzSensor::Vddc})
        EXPECT_EQ(reader.sensorIndex(s), -1);
    EXPECT_DOUBLE_EQ(reader.gpuzVddc(), 0.0);
}

} // namespace
