// Which GPU readings the results document reports as known.
#include "app/run_results.h"

#include <gtest/gtest.h>

namespace {

// Each case runs one record through app::gpuReading and gives the expected value per field, with
// std::nullopt where the record holds nothing that counts as read.
TEST(RunResults, GpuReadingsNotTakenAreUnknown)
{
    monitor::GpuRecord fresh;
    monitor::GpuRecord read;
    read.lastRawTemperature = 64.0f, read.temperature = 63.5f;
    read.coreClock = 1800.0f, read.memoryClock = 7000.0f;
    read.gpuLoad = 0.0f, read.maxGpuLoad = 35.0f; // idle now, busy before: a real 0 %
    monitor::GpuRecord noLoadReader;
    // The clocks and loads keep their defaults here, and the case below expects them to be unknown
    // while the temperature alone is reported.
    noLoadReader.lastRawTemperature = 50.0f, noLoadReader.temperature = 50.0f;

    // This holds a reference to the records above, which outlive the loop.
    const struct {
        const monitor::GpuRecord& gpu;
        std::optional<float> temperature, core, memory, load;
    } cases[] = {
        {fresh, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {read, 63.5f, 1800.0f, 7000.0f, 0.0f},
        {noLoadReader, 50.0f, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const results::GpuReading r = app::gpuReading(c.gpu);
        EXPECT_EQ(r.temperature, c.temperature);
        EXPECT_EQ(r.coreClock, c.core);
        EXPECT_EQ(r.memoryClock, c.memory);
        EXPECT_EQ(r.load, c.load);
    }
}

} // namespace
