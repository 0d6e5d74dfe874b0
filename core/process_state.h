// Process-wide values of the entry point and the system summary: written on
// the main thread before any render thread starts, read-only afterwards
// (except the summary fields the render thread fills at set-up).
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct ProcessValues {
    std::string moduleDirectory; // executable's directory with its trailing '/'
    std::string dataDirectory; // the directory that holds "data/" (see core/data_directory.h)
    int mainThreadId = 0; // system thread id, shown by the overlay
    int vendorId = -1;
    int deviceId = -1;
    int maxViewportWidth = 0;
    int cpuSpeedMhz = 0;
    std::uint32_t physxSystemVersion = 0;
    unsigned physxGpuCount = 0;
};

inline constexpr std::size_t kSummaryTextCapacity = 255;

struct SystemSummary {
    int msaaSamples = 0;
    int gpuCount = 0;
    int rendererNameLength = 0;
    std::string renderer; // each text at most kSummaryTextCapacity characters
    std::string drivers;
    std::string cpu;
    std::string cpuSpeed;
    std::string memory;
    std::string os;
    float gpuzCoreClock = 0.0f;
    float gpuzMemoryClock = 0.0f;
};

ProcessValues& processValues();
SystemSummary& systemSummary();

// A run-time file of the program's data ("data/smiley.jpg"), found from the
// data directory whatever the working directory is.
std::string programFile(const char* relativePath);

// Cuts text to the capacity of a summary field.
std::string summaryText(const std::string& text);

} // namespace core
