// cascadium-sensors on fixture hwmon trees, its block read back with the
// program's reader.
#include "scratch_dir.h"

#include "monitor/gpuz_reader.h"
#include "monitor/hwmon_sensors.h"
#include "monitor/sensor_publisher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One hwmon folder of a PCI display controller bound to driver.
void addGpuHwmon(const ScratchDir& tree, const std::string& hwmon, const std::string& pciClass, const std::string& driver)
{
    const fs::path dir = tree.path() / "sys/class/hwmon" / hwmon;
    // Writing the class file first creates hwmon/device, which the driver link below needs as its
    // parent.
    tree.write("sys/class/hwmon/" + hwmon + "/device/class", pciClass + "\n");
    fs::create_directories(tree.path() / "sys/bus/pci/drivers" / driver);
    // As in sysfs, device/driver is a link to the driver's folder under the PCI bus, which is how
    // the code under test learns the driver's name.
    fs::create_directory_symlink(tree.path() / "sys/bus/pci/drivers" / driver, dir / "device/driver");
}

// Narrows each UTF-16 unit to a char, which is faithful only for the ASCII names the tests use.
std::string name(const monitor::gpuz::SensorRecord& sensor) { return {sensor.name.begin(), sensor.name.end()}; }

// hwmon0 has a display class but is passed over for its driver, hwmon1's class is not a display
// class, hwmon4 has no device; hwmon2 is the first one left, ahead of hwmon3.
TEST(HwmonSensors, TheFirstGpuTheLibraryDoesNotReadIsChosen)
{
    const ScratchDir tree;
    addGpuHwmon(tree, "hwmon0", "0x030000", "amdgpu");
    addGpuHwmon(tree, "hwmon1", "0x028000", "iwlwifi");
    addGpuHwmon(tree, "hwmon2", "0x030000", "nouveau");
    addGpuHwmon(tree, "hwmon3", "0x038000", "radeon");
    tree.write("sys/class/hwmon/hwmon4/name", "coretemp\n");
    const auto found = monitor::findGpuHwmon(tree.path() / "sys");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "hwmon2");
}

// The tree's only display controller is not chosen, and a root that does not exist also gives none
// rather than an error.
TEST(HwmonSensors, NoGpuMonitorIsNone)
{
    const ScratchDir tree;
    addGpuHwmon(tree, "hwmon0", "0x030000", "nvidia");
    EXPECT_FALSE(monitor::findGpuHwmon(tree.path() / "sys"));
    EXPECT_FALSE(monitor::findGpuHwmon(tree.path() / "nowhere"));
}

// Units are converted: millidegrees to degrees (61500 to 61.5), Hz to MHz, mV to V (1125 to
// 1.125). Labels pick the records: sclk is the core clock, mclk the memory clock, edge the
// temperature rather than junction. The unreadable current gives no record, leaving four, in the
// tool's order whatever the file order.
TEST(HwmonSensors, UnitsAndLabelsBecomeTheToolsSensors)
{
    const ScratchDir tree;
    const std::string h = "sys/class/hwmon/hwmon0/";
    tree.write(h + "temp1_input", "45000\n");
    tree.write(h + "temp1_label", "junction\n");
    tree.write(h + "temp2_input", "61500\n");
    tree.write(h + "temp2_label", "edge\n");
    tree.write(h + "freq1_input", "600000000\n");
    tree.write(h + "freq1_label", "mclk\n");
    tree.write(h + "freq2_input", "1800000000\n");
    tree.write(h + "freq2_label", "sclk\n");
    tree.write(h + "in0_input", "1125\n");
    tree.write(h + "curr1_input", "garbage\n");
    const auto sensors = monitor::readGpuSensors(tree.path() / h);
    ASSERT_EQ(sensors.size(), 4u);
    EXPECT_EQ(name(sensors[0]), "GPU Core Clock");
    EXPECT_DOUBLE_EQ(sensors[0].value, 1800.0);
    EXPECT_EQ(name(sensors[1]), "GPU Memory Clock");
    EXPECT_DOUBLE_EQ(sensors[1].value, 600.0);
    EXPECT_EQ(name(sensors[2]), "GPU Temperature");
    EXPECT_DOUBLE_EQ(sensors[2].value, 61.5);
    EXPECT_EQ(sensors[2].unit, u"\u00B0C");
    EXPECT_EQ(name(sensors[3]), "VDDC");
    EXPECT_DOUBLE_EQ(sensors[3].value, 1.125);
}

class PublisherProcess {
public:
    PublisherProcess(const fs::path& sysfsRoot, const std::string& shmName)
    {
        // The publisher is executed directly, with no shell, so pid_ is the publisher itself and
        // SIGTERM reaches it.
        pid_ = fork();
        if (pid_ == 0) {
            const std::string program = CASCADIUM_BIN_DIR "/cascadium-sensors";
            execl(program.c_str(), program.c_str(), "--sysfs-root", sysfsRoot.c_str(), "--name", shmName.c_str(),
                static_cast<char*>(nullptr));
            // Only reached when exec fails; _exit keeps the child from running the rest of the
            // test.
            _exit(127);
        }
    }
    // Stopping in the destructor keeps a failed assertion from leaving the publisher running.
    ~PublisherProcess() { stop(); }
    // The exit status after SIGTERM, -1 when it did not end.
    int stop()
    {
        // After the first stop, pid_ is 0 and the saved status is returned again.
        if (pid_ <= 0)
            return status_;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        // A publisher killed by a signal rather than exiting gives -1.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }

private:
    pid_t pid_ = 0;
    int status_ = -1;
};

// Polls up to 100 times, 100 ms apart, for about ten seconds in all.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// A reader that looks before the first publication must not take an empty
// block for the sensors' layout: it would find no sensor for the rest of the
// process.
TEST(SensorPublisher, AReaderBeforeTheFirstPublicationStillFindsTheSensors)
{
    const std::string shm = "/cascadium_publisher_order_" + std::to_string(getpid());
    monitor::SensorPublisher publisher(shm);
    ASSERT_TRUE(publisher.open());
    monitor::GpuzReader reader(shm);
    // The block exists but nothing is published yet, so the read must fail and leave the sensors
    // unindexed.
    EXPECT_FALSE(reader.readGpuzSnapshot(true)) << "an empty block is no block";
    publisher.publish({{u"GPU Temperature", u"\u00B0C", 1, 64.5}}, 7);
    ASSERT_TRUE(reader.readGpuzSnapshot(true));
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 64.5);
}

TEST(SensorPublisher, PublishesEverySecondUntilStoppedAndThenRemovesTheBlock)
{
    const ScratchDir tree;
    addGpuHwmon(tree, "hwmon3", "0x030000", "nouveau");
    const std::string h = "sys/class/hwmon/hwmon3/";
    tree.write(h + "temp1_input", "50000\n");
    tree.write(h + "freq1_input", "405000000\n");
    tree.write(h + "freq2_input", "1000000000\n");
    tree.write(h + "in0_input", "900\n");
    tree.write(h + "curr1_input", "20000\n");
    const std::string shm = "/cascadium_sensors_test_" + std::to_string(getpid());

    PublisherProcess publisher(tree.path() / "sys", shm);
    monitor::GpuzReader reader(shm);
    // The publisher needs time to start and publish, so the first read is retried.
    ASSERT_TRUE(waitFor([&] { return reader.readGpuzSnapshot(true); }));
    EXPECT_DOUBLE_EQ(reader.gpuzTemperature(), 50.0);
    EXPECT_DOUBLE_EQ(reader.gpuzCoreClock(), 405.0);
    EXPECT_DOUBLE_EQ(reader.gpuzMemoryClock(), 1000.0);
    // Without labels, freq1 is the core clock and freq2 the memory clock; 900 mV reads as 0.9 V
    // and 20000 mA as 20 A.
    EXPECT_DOUBLE_EQ(reader.gpuzVddc(), 0.9);
    EXPECT_DOUBLE_EQ(reader.gpuzVddcCurrent(), 20.0);
    // The tree has no shader clock file, so that sensor reads 0.
    EXPECT_DOUBLE_EQ(reader.gpuzShaderClock(), 0.0);

    tree.write(h + "temp1_input", "57000\n");
    // Retried until a later publication carries the new reading.
    EXPECT_TRUE(waitFor([&] { return reader.readGpuzSnapshot(true) && reader.gpuzTemperature() == 57.0; }));

    // On SIGTERM the publisher exits with status 0 and removes the block, so the next read finds
    // nothing.
    EXPECT_EQ(publisher.stop(), 0);
    EXPECT_FALSE(reader.readGpuzSnapshot(true));
    EXPECT_FALSE(reader.gpuzAvailable());
}

TEST(SensorPublisher, WithoutAGpuMonitorItSaysSoAndEnds)
{
    const ScratchDir tree;
    const std::string command = std::string(CASCADIUM_BIN_DIR "/cascadium-sensors --sysfs-root ") + tree.path().string() + " 2>/dev/null";
    // An empty tree has no GPU monitor, so the publisher exits with status 1; its message on
    // stderr is discarded.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

} // namespace
