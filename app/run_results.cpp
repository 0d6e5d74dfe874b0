// Recording a run for its results document, and writing the document.
#include "app/run_results.h"

#include "app/demo_window.h"
#include "core/process_state.h"
#include "core/version.h"
#include "physics/fluid_workloads.h"
#include "platform/display_server.h"

#include <chrono>
#include <cstdio>

namespace app {

namespace {

// Seconds since the epoch on the system clock, the unit RunRecording keeps.
std::int64_t now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Turns a reading into nullopt when it was not read.
std::optional<float> known(float value, bool read) { return read ? std::optional<float>(value) : std::nullopt; }

results::RunResults gatherResults(const core::StartupOptions& options, bool interrupted)
{
    const RunRecording& recording = runRecording();
    const core::RunStats& stats = core::runStats();
    const core::RunConfig& config = core::runConfig();
    const core::SystemSummary& summary = core::systemSummary();
    const bool benchmark = config.runMode == core::RunMode::Benchmark;

    results::RunResults r;
    r.programVersion = core::kVersionText;
    r.runMode = config.runMode;
    // A benchmark counts as finished only if it reached its end; a stability test has no end, so
    // it is finished unless interrupted.
    r.finished = benchmark ? recording.benchmarkFinished : !interrupted;
    r.headless = platform::offscreenVideo();
    r.startTime = results::isoUtcTime(recording.startTime);
    r.endTime = results::isoUtcTime(recording.endTime);
    r.durationMs = config.durationMs;
    r.elapsedMs = stats.elapsedMs;
    // The size reported is the window's client area, not the configured size.
    r.width = demoWindowState().clientWidth;
    r.height = demoWindowState().clientHeight;
    r.msaaSamples = summary.msaaSamples;
    r.fullscreen = config.reportFullscreen != 0;
    r.hardware
        = {summary.renderer, summary.drivers, summary.cpu, summary.cpuSpeed, summary.memory, summary.os, options.logicalProcessorCount};
    r.gpus = recording.gpus;
    // Scores are set only for a benchmark that reached its end.
    if (benchmark && recording.benchmarkFinished) {
        r.physxScore = static_cast<int>(stats.physxScore);
        r.graphicsScore = static_cast<int>(stats.graphicsScore);
        r.globalScore = stats.globalScore;
    }
    // Without a one-second sample the rates are left unset.
    if (stats.sampleCount > 0) {
        r.fps = {stats.minFps, stats.avgFps, stats.maxFps};
        r.sps = {stats.minSps, stats.avgSps, stats.maxSps};
    }
    r.totalFrames = stats.totalFrames;
    r.totalSteps = stats.totalSteps;
    r.samples = recording.samples;
    if (recording.fluidStateHash)
        r.fluidStateHash = results::hashText(*recording.fluidStateHash);
    if (const auto validation = physics::portableValidationHash(options))
        r.validationHash = results::hashText(*validation);
    return r;
}

} // namespace

// Function-local static: one recording for the process, built on the first call.
RunRecording& runRecording()
{
    static RunRecording recording;
    return recording;
}

void startRecording(RunRecording& recording)
{
    // Clearing the whole struct drops the previous run's samples, GPUs and hash; start and end
    // begin equal, so an unended run spans 0 s.
    recording = RunRecording {};
    recording.startTime = recording.endTime = now();
}

results::GpuReading gpuReading(const monitor::GpuRecord& gpu)
{
    return {known(gpu.temperature, gpu.lastRawTemperature >= 0), known(gpu.coreClock, gpu.coreClock != 0),
        known(gpu.memoryClock, gpu.memoryClock != 0), known(gpu.gpuLoad, gpu.gpuLoad >= 0 && gpu.maxGpuLoad > 0)};
}

void recordSample(RunRecording& recording, const core::RunStats& stats, unsigned particles, const std::vector<monitor::GpuRecord>& gpus)
{
    results::RunSample sample;
    sample.elapsedMs = stats.elapsedMs;
    sample.fps = stats.currentFps;
    sample.sps = stats.currentSps;
    sample.particles = particles;
    // One reading per GPU record, in the records' order.
    for (const monitor::GpuRecord& gpu : gpus)
        sample.gpus.push_back(gpuReading(gpu));
    recording.samples.push_back(std::move(sample));
}

void endRecording(
    RunRecording& recording, const std::vector<monitor::GpuRecord>& gpus, bool benchmarkFinished, std::uint64_t fluidStateHash)
{
    recording.endTime = now();
    recording.benchmarkFinished = benchmarkFinished;
    recording.fluidStateHash = fluidStateHash;
    // The GPU list is replaced, not appended to, with each record's name and PCI ids.
    recording.gpus.clear();
    for (const monitor::GpuRecord& gpu : gpus)
        recording.gpus.push_back({gpu.name, gpu.pciVendorId, gpu.pciDeviceId});
}

bool reportRunResults(const core::StartupOptions& options, bool interrupted)
{
    // Nothing is asked for, so no document is built and nothing can fail.
    if (options.results_json.empty() && !options.results_json_to_stdout)
        return true;
    const std::string document = results::resultsDocument(gatherResults(options, interrupted), options);
    // Standard output gets the document first; only the file write can make the result false.
    if (options.results_json_to_stdout) {
        std::fputs(document.c_str(), stdout);
        std::fflush(stdout);
    }
    if (options.results_json.empty())
        return true;
    std::string error;
    if (results::writeFileAtomically(options.results_json, document, error))
        return true;
    // The reason is the text writeFileAtomically put in error.
    std::fprintf(stderr, "Cascadium: the results document was not written: %s.\n", error.c_str());
    return false;
}

} // namespace app
