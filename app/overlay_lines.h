// The on-screen overlay's lines: which lines show, their texts, positions
// and colours, worked out from one snapshot of the run. Drawing them is the
// overlay's job; this part needs no display.
#pragma once

#include "core/startup_options.h"
#include "monitor/gpu_record.h"

#include <string>
#include <vector>

namespace app {

struct OverlayColour {
    float r, g, b;
    bool operator==(const OverlayColour&) const = default;
};

struct OverlayLine {
    std::string text; // Windows-1252
    int x;
    int y; // pixels from the top
    OverlayColour colour;
};

struct OverlaySnapshot {
    core::RunMode runMode = core::RunMode::StabilityTest;
    int width = 0, height = 0; // RunConfig size
    int clientWidth = 0;
    unsigned durationMs = 60000;
    bool benchmarkStarted = false;
    bool presetRun = false;
    bool hardwareCrash = false;
    bool sceneOnHardware = false;
    int topLeftOffset = 0;

    unsigned particleTotal = 0;
    unsigned expectedParticleCount = 0;

    int currentFps = 0, minFps = 0, maxFps = 0, avgFps = 0;
    int currentSps = 0, minSps = 0, maxSps = 0, avgSps = 0;
    unsigned totalFrames = 0, totalSteps = 0;
    unsigned elapsedMs = 0;

    std::string renderer;
    int vendorId = -1, deviceId = -1;
    int msaaSamples = 0;

    bool gpuzAvailable = false;
    float gpuzCoreClock = 0, gpuzMemoryClock = 0, gpuzTemperature = 0;
    float gpuzPower = 0, gpuzVoltage = 0, gpuzCurrent = 0;

    bool gpuMonitoringShown = true;
    std::vector<monitor::GpuRecord> gpus;

    bool helpShown = false;
    bool physxPaused = false;
    bool multithreadedPhysx = true;
    int mainThreadId = 0;
    int renderThreadId = 0;
    int physxThreadId = 0; // the single simulation thread's id, 0 when none recorded
    std::vector<int> sceneThreadIds; // one per non-null scene slot
};

std::vector<OverlayLine> overlayLines(const OverlaySnapshot& snapshot);

// How full the fluids are, in percent of the particles expected (100 when
// none are expected).
unsigned fluidFillPercent(unsigned particleTotal, unsigned expectedParticleCount);

} // namespace app
