// The run's JSON results document: what the render thread records of a run
// beyond RunStats (start and end time, one-second samples, the GPUs), and
// the document written at the end to the file of /results_json= and, with
// --json, to standard output.
#pragma once

#include "core/run_stats.h"
#include "core/startup_options.h"
#include "monitor/gpu_record.h"
#include "results/results_document.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace app {

struct RunRecording {
    std::int64_t startTime = 0, endTime = 0; // seconds since the epoch
    std::vector<results::RunSample> samples;
    std::vector<results::GpuListEntry> gpus;
    // The benchmark reached its end; kept here because the results dialog
    // clears the run's own flag.
    bool benchmarkFinished = false;
    std::optional<std::uint64_t> fluidStateHash; // the fluids at the run's end
};

RunRecording& runRecording();

// Render thread: at the run's start, after each one-second sample, at its end.
void startRecording(RunRecording& recording);
void recordSample(RunRecording& recording, const core::RunStats& stats, unsigned particles, const std::vector<monitor::GpuRecord>& gpus);
void endRecording(
    RunRecording& recording, const std::vector<monitor::GpuRecord>& gpus, bool benchmarkFinished, std::uint64_t fluidStateHash);

// A GPU's readings as the document reports them. A temperature is known once
// one was accepted, a clock when it is not 0; a load once the run has seen
// one above 0 (the record cannot tell a 0 % reading from none).
results::GpuReading gpuReading(const monitor::GpuRecord& gpu);

// Main thread, after the run: writes the document where the options ask for
// it, with the run's portable validation (a short replay of its scenes). False,
// with the reason on standard error, when the file cannot be written.
bool reportRunResults(const core::StartupOptions& options, bool interrupted);

} // namespace app
