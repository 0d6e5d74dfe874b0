// The GPU temperature log: an XML file of GPU temperature samples, one line
// per GPU at the start and at the end of every benchmark run of the process.
// Created with its header at the first sample, closed with its closing tag
// at program exit. Windows-1252 text with CR LF line ends. Samples and the
// closing may come from different threads.
#pragma once

#include "monitor/gpu_monitoring.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace monitor {

class TemperatureLog {
public:
    explicit TemperatureLog(std::filesystem::path path);
    ~TemperatureLog();
    TemperatureLog(const TemperatureLog&) = delete;
    TemperatureLog& operator=(const TemperatureLog&) = delete;

    // Writes one sample line, first creating the file with its header (an
    // existing file is truncated). cardName: the graphics card's name, empty
    // when unknown. A file that could not be opened or written takes no
    // further writes.
    void writeSample(int gpu, float celsius, float seconds, const std::string& cardName);
    // The closing line, once, when the file was created and is still sound;
    // later samples are not written.
    void close();

private:
    bool create(const std::string& cardName);
    void writeLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::mutex mutex_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool closed_ = false;
};

// The process-wide log, "./gpu-temperature.xml" in the working directory.
TemperatureLog& temperatureLog();
// Closes the process-wide log; part of the program's end, also when a
// signal ends it at once.
void closeTemperatureLog();

// Takes every GPU's temperature and returns the last GPU's reading, which
// also becomes gpus.lastGpuTemperature; a failed reading counts as 0. Once
// the last temperature is 0 nothing is read or written any more. With a log,
// each reading is written to it with the run time in seconds.
float sampleGpuTemperatures(GpuMonitoring& gpus, float seconds, const std::string& cardName, TemperatureLog* log);

} // namespace monitor
