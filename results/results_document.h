// The JSON results document of a run (its layout is documented by
// docs/results.schema.json), and writing it so that a reader never sees half
// a document.
#pragma once

#include "core/startup_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace results {

inline constexpr int kResultsSchemaVersion = 1;

// One GPU's readings; unset where its library could not read them.
struct GpuReading {
    std::optional<float> temperature; // degrees C
    std::optional<float> coreClock; // MHz
    std::optional<float> memoryClock; // MHz
    std::optional<float> load; // %
};

// The one-second sample of a run.
struct RunSample {
    std::uint32_t elapsedMs = 0; // counted run time when it was taken
    int fps = 0;
    int sps = 0;
    unsigned particles = 0;
    std::vector<GpuReading> gpus; // in the order of RunResults::gpus
};

struct GpuListEntry {
    std::string name;
    int pciVendorId = 0;
    int pciDeviceId = 0;
};

struct HardwareSummary {
    std::string renderer, drivers, cpu, cpuSpeed, memory, os;
    int logicalProcessors = 0;
};

struct Rates {
    int min = 0, avg = 0, max = 0;
};

struct RunResults {
    std::string programVersion;
    core::RunMode runMode = core::RunMode::Benchmark;
    bool finished = false; // a benchmark reached its end, or a stability test was closed
    bool headless = false;
    std::string startTime, endTime; // ISO 8601, UTC
    unsigned durationMs = 0; // the benchmark length asked for
    std::uint32_t elapsedMs = 0; // run time that counted
    int width = 0, height = 0, msaaSamples = 0;
    bool fullscreen = false;
    HardwareSummary hardware;
    std::vector<GpuListEntry> gpus;
    std::optional<int> physxScore, graphicsScore, globalScore; // a finished benchmark's
    Rates fps, sps;
    unsigned totalFrames = 0, totalSteps = 0;
    std::vector<RunSample> samples;
    std::optional<std::string> fluidStateHash;
    std::optional<std::string> validationHash;
};

// The document, with every setting of the settings table under "settings".
std::string resultsDocument(const RunResults& results, const core::StartupOptions& options);

// Writes text to a new file beside path and renames it over path. False with
// the reason in error when it cannot; path is then untouched.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

// A UTC time point in ISO 8601 ("2026-01-31T12:34:56Z").
std::string isoUtcTime(std::int64_t secondsSinceEpoch);
// A 64-bit hash as the document gives it: 16 lower-case hex digits.
std::string hashText(std::uint64_t hash);

} // namespace results
