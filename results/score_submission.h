// Online score submission: the record of a finished preset run, the
// machine's hardware address, and the one request that sends the record to
// the score server and reads the score id from its answer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace results {

struct SubmissionGpu {
    int vendorId = 0;
    int deviceId = 0;
    // Run maxima, truncated: clocks in MHz, voltage in mV, degrees C, load in %.
    int coreClock = 0, memoryClock = 0, millivolts = 0, temperature = 0, load = 0;
};

inline constexpr std::size_t kSubmissionGpuSlots = 4;
inline constexpr std::size_t kRunFigureCount = 15;

struct SubmissionRecord {
    int globalScore = 0;
    int durationMs = 0;
    int timeBased = 1;
    int width = 0, height = 0;
    int msaaSamples = 0;
    int fullscreen = 0;
    int vendorId = 0, deviceId = 0; // the primary adapter's PCI ids
    int cpuSpeedMhz = 0;
    int gpuCount = 0;
    std::string nickname; // as typed; "Anonymous" when empty
    std::string cpu, os, renderer, drivers;
    std::uint32_t physxVersion = 0;
    int physxOnGpu = 1; // 2 when the scenes ran on the GPU
    int startTemperature = 0, endTemperature = 0;
    int coreClock = 0, memoryClock = 0, shaderClock = 0;
    // Score, PhysX and graphics scores, particles, emitters, multithreaded,
    // async, post-processing, particle lifetime, emitter rate, SPH, fluid
    // velocity, average SPS, average FPS, built-in multicore.
    std::array<int, kRunFigureCount> runFigures {};
    std::vector<SubmissionGpu> gpus; // the first kSubmissionGpuSlots are sent
    std::string email; // as typed
    std::string password; // as typed; never logged or kept
};

// The record text: 36 fields joined by '|', the texts filtered. macAddress
// is field 17.
std::string formatSubmissionRecord(const SubmissionRecord& record, const std::string& macAddress);

// The first non-loopback adapter's hardware address as "XX-XX-XX-XX-XX-XX";
// "00-00-00-00-00-00" when there is none. 0 on success, 2 when the adapter
// list cannot be read (destination then the zero address).
int readMacAddress(std::string& destination);

// Sends the record to the server (an http or https address) and returns the
// score id of its answer, or -1 on any failure: no connection, an answer
// that is not a success, no id in it, no complete answer within 10 s, or
// cancel set meanwhile.
int submitScore(const std::string& server, const std::string& recordText, const std::atomic<bool>* cancel = nullptr);

// The score's page on the server.
std::string scorePageAddress(const std::string& server, int scoreId);

// Overwrites a secret's characters before the text is released.
void wipeSecret(std::string& secret);

} // namespace results
