// The once-a-second GPU readings through the information library, with a
// stand-in driver behind the library's backend interface.
#include "fake_gpu_backend.h"
#include "scratch_dir.h"

#include "core/run_stats.h"
#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "monitor/gpu_monitoring.h"

#include <gtest/gtest.h>

using Kestrixnm::KestrixInfo;

namespace {

// start points the library at gpus_, so gpus_ must be filled before it is called. Because the
// backend reads the vector through a pointer, later edits to gpus_ change what the next reading
// sees. TearDown destroys the process-wide library so each test starts fresh.
class GpuMonitoringTest : public testing::Test {
protected:
    void start(Kestrixnm::GpuSource source)
    {
        startLibraryWithFakeGpus(source, &gpus_, scratch_.path());
        monitor::setUpGpuMonitoring(monitoring_);
    }
    void TearDown() override { KestrixInfo::destroyInstance(); }

    ScratchDir scratch_;
    std::vector<FakeGpu> gpus_;
    monitor::GpuMonitoring monitoring_;
    core::StartupOptions options_;
    core::RunStats stats_;
};

TEST_F(GpuMonitoringTest, SetUpMakesOneRecordPerGpuWithNameIdsAndTheFirstTemperature)
{
    // Fields in order: name, PCI vendor, PCI device, temperature queue.
    gpus_ = {{"GeForce Fake 1", 0x10DE, 0x06C0, {48.0f}}, {"GeForce Fake 2", 0x10DE, 0x06C1, {51.0f}}};
    start(Kestrixnm::kGpuSourceNvidia);
    ASSERT_EQ(monitoring_.records.size(), 2u);
    EXPECT_EQ(monitoring_.records[1].name, "GeForce Fake 2");
    EXPECT_EQ(monitoring_.records[1].pciVendorId, 0x10DE);
    EXPECT_EQ(monitoring_.records[1].pciDeviceId, 0x06C1);
    EXPECT_EQ(monitoring_.histories.size(), 2u);
    EXPECT_EQ(monitoring_.graphRanges[0], (std::array<float, 2> {1000.0f, 0.0f}));
    // Set-up consumes the first scripted temperature, while the text stays "N.A." until readings
    // are taken.
    EXPECT_FLOAT_EQ(monitoring_.lastGpuTemperature, 48.0f);
    EXPECT_EQ(monitoring_.temperatureText, "GPU Temperature: N.A.");
}

TEST_F(GpuMonitoringTest, AmdClocksAreTheHighestOverThePerformanceLevels)
{
    FakeGpu radeon {"Radeon Fake", 0x1002, 0x68F9, {40.0f}};
    // Core, memory and voltage are each the maximum over all levels taken separately: core 600
    // comes from one level and memory 1000 from another.
    radeon.perfLevels = {{0, 157, 300, 0, 0.95f}, {1, 600, 900, 0, 1.05f}, {2, 500, 1000, 0, 1.0f}};
    gpus_ = {radeon};
    start(Kestrixnm::kGpuSourceAmd);
    float core = 0, memory = 0, voltage = 0;
    ASSERT_TRUE(monitor::readGpuClocks(monitoring_.records[0], 0, core, memory, voltage));
    EXPECT_FLOAT_EQ(core, 600.0f);
    EXPECT_FLOAT_EQ(memory, 1000.0f);
    EXPECT_FLOAT_EQ(voltage, 1.05f);
}

TEST_F(GpuMonitoringTest, NvidiaClocksAreTheCurrentLevels)
{
    FakeGpu geforce {"GeForce Fake", 0x10DE, 0x06C0, {40.0f}};
    geforce.core = 405, geforce.memory = 1800, geforce.voltage = 0.9f;
    gpus_ = {geforce};
    start(Kestrixnm::kGpuSourceNvidia);
    monitor::takeGpuReadings(monitoring_, 2.0f, 0.0f, options_, stats_);
    const monitor::GpuRecord& record = monitoring_.records[0];
    EXPECT_FLOAT_EQ(record.coreClock, 405.0f);
    EXPECT_FLOAT_EQ(record.memoryClock, 1800.0f);
    EXPECT_FLOAT_EQ(record.voltage, 0.9f);
    // After one reading, the maximum equals the current clock.
    EXPECT_FLOAT_EQ(record.maxCoreClock, 405.0f);
}

TEST_F(GpuMonitoringTest, AnotherVendorHasNoClockReading)
{
    // A vendor id unlike the ones the other tests use: readGpuClocks returns false and leaves the
    // outputs at 7.
    gpus_ = {{"Some GPU", 0x8086, 0x1234, {40.0f}}};
    start(Kestrixnm::kGpuSourceNvidia);
    float core = 7, memory = 7, voltage = 7;
    EXPECT_FALSE(monitor::readGpuClocks(monitoring_.records[0], 0, core, memory, voltage));
    EXPECT_FLOAT_EQ(core, 7.0f);
}

TEST_F(GpuMonitoringTest, FailedReadingsKeepThePreviousValues)
{
    FakeGpu geforce {"GeForce Fake", 0x10DE, 0x06C0, {40.0f}};
    geforce.core = 405, geforce.memory = 1800, geforce.voltage = 0.9f;
    gpus_ = {geforce};
    start(Kestrixnm::kGpuSourceNvidia);
    monitor::takeGpuReadings(monitoring_, 2.0f, 0.0f, options_, stats_);
    // Later clock reads fail, and the changed core value shows that nothing from the failed read
    // is copied. A history entry is still added on every call.
    gpus_[0].clocksFail = true;
    gpus_[0].core = 999;
    monitor::takeGpuReadings(monitoring_, 3.0f, 0.0f, options_, stats_);
    EXPECT_FLOAT_EQ(monitoring_.records[0].coreClock, 405.0f);
    EXPECT_FLOAT_EQ(monitoring_.records[0].memoryClock, 1800.0f);
    EXPECT_EQ(monitoring_.histories[0].size(), 2u);
}

TEST_F(GpuMonitoringTest, SensorTemperatureStandsInForGpuZeroOnlyWhenTheLibraryReadsNothing)
{
    // Each GPU's only scripted reading fails and is repeated. Only GPU 0 takes the 66 sensor
    // value; GPU 1 stays at 0.
    gpus_ = {{"GPU A", 0x10DE, 1, {std::nullopt}}, {"GPU B", 0x10DE, 2, {std::nullopt}}};
    start(Kestrixnm::kGpuSourceNvidia);
    options_.enable_gpu_temp_spike_filter = 0;
    monitor::takeGpuReadings(monitoring_, 4.7f, 66.0f, options_, stats_);
    EXPECT_FLOAT_EQ(monitoring_.records[0].temperature, 66.0f);
    EXPECT_FLOAT_EQ(monitoring_.records[1].temperature, 0.0f);
    // 4.7 seconds is stored as 4.
    EXPECT_EQ(monitoring_.histories[0][0].seconds, 4);
}

TEST_F(GpuMonitoringTest, SpikeFilterKeepsThePreviousTemperatureAndWarns)
{
    // The trace log is written into the current directory, so the test switches to a scratch
    // directory and restores the previous one afterwards.
    const ScratchDir logDir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(logDir.path());
    Murvane_nsp::mvTraceMgr* trace = Murvane_nsp::mvTraceMgr::getInstance();
    trace->setTraceLevel(Murvane_nsp::MV_TRACE_INFO);
    trace->setLogFileName("Spike_");

    // The set-up takes the first reading.
    gpus_ = {{"GeForce Fake", 0x10DE, 0x06C0, {60.0f, 60.0f, 85.0f, 61.0f}}};
    // Set-up takes the first 60, and seconds 1 to 3 read 60, 85 and 61. The 85 is 25 above the
    // previous 60, over the threshold of 20, so 60 stays shown. The 61 is then accepted, and the
    // maximum of 61 shows the spike never counted.
    start(Kestrixnm::kGpuSourceNvidia);
    options_.enable_gpu_temp_spike_filter = 1;
    options_.gpu_temp_spike_filter_threshold = 20.0f;
    std::vector<float> shown;
    for (int second = 1; second <= 3; ++second) {
        monitor::takeGpuReadings(monitoring_, static_cast<float>(second) + 0.1f, 0.0f, options_, stats_);
        shown.push_back(monitoring_.records[0].temperature);
    }
    // Closed before it is read.
    trace->closeLogFile();
    std::filesystem::current_path(previous);

    EXPECT_EQ(shown, (std::vector<float> {60.0f, 60.0f, 61.0f}));
    EXPECT_FLOAT_EQ(monitoring_.records[0].maxTemperature, 61.0f);
    const std::string log = logDir.read("Spike_log.txt");
    // 25.000 is the jump from 60 to 85.
    EXPECT_NE(log.find("GPU temperature spike detected: 25.000\xB0"
                       "C"),
        std::string::npos)
        << log;
    // A second "spike" after the first must not exist, so exactly one warning was written.
    EXPECT_EQ(log.find("spike", log.find("spike") + 1), std::string::npos) << "one warning only";
}

} // namespace
