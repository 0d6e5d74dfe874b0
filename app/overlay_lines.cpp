// Overlay line selection and formatting. Each line advances the running y
// by its own amount; a colour stays in force until a later line sets one.
#include "app/overlay_lines.h"

#include "core/version.h"

#include <cstdarg>
#include <cstdio>

namespace app {

namespace {

// Colours are red, green and blue, each from 0 to 1, passed to the font as they stand.
constexpr OverlayColour kTitle {1.0f, 1.0f, 0.0f};
constexpr OverlayColour kInitialisation {1.0f, 0.5f, 0.5f};
constexpr OverlayColour kParticles {1.0f, 1.0f, 0.5f};
constexpr OverlayColour kCrash {1.0f, 0.2f, 0.2f};
constexpr OverlayColour kWhite {1.0f, 1.0f, 1.0f};
constexpr OverlayColour kGpuz {0.9f, 0.9f, 0.4f};
constexpr OverlayColour kGpu {0.8f, 0.9f, 0.5f};

// Collects lines from top to bottom. Each add records the current y and colour, then moves y down
// by its advance; the colour starts white.
class LineWriter {
public:
    explicit LineWriter(int y)
        : y_(y)
    { }

    void colour(OverlayColour c) { colour_ = c; }

    void add(int x, int advance, const char* format, ...) __attribute__((format(printf, 4, 5)))
    {
        va_list args;
        va_start(args, format);
        // The line takes y before it advances: from y 10, an add with advance 15 lands at 10 and
        // the next one at 25.
        lines_.push_back({vformat(format, args), x, y_, colour_});
        va_end(args);
        y_ += advance;
    }

    // A line at a fixed place that leaves the running y alone.
    void addAt(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)))
    {
        va_list args;
        va_start(args, format);
        lines_.push_back({vformat(format, args), x, y, colour_});
        va_end(args);
    }

    // Moves the lines out, so it belongs at the end; the writer's list is left moved-from.
    std::vector<OverlayLine> take() { return std::move(lines_); }

private:
    static std::string vformat(const char* format, va_list args)
    {
        // Output longer than 511 characters is cut short by vsnprintf.
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        return text;
    }

    int y_;
    OverlayColour colour_ = kWhite;
    std::vector<OverlayLine> lines_;
};

struct ClockTime {
    int hours, minutes, seconds;
};

// Splits into whole seconds, dropping the millisecond part. For example, 3723500 ms gives 3723 s,
// which is 1 hour, 2 minutes and 3 seconds. Hours do not wrap at 24.
ClockTime clockTime(unsigned elapsedMs)
{
    const unsigned total = elapsedMs / 1000;
    return {static_cast<int>(total / 3600), static_cast<int>(total % 3600 / 60), static_cast<int>(total % 60)};
}

// Each GPU, numbered from 1, gets a name line and a clock line, then a voltage and fan line that
// adds RPM only when fanRpm is above 0. A load line follows only when either load is not negative,
// and it advances 20 instead of 15.
void addGpuLines(LineWriter& out, const std::vector<monitor::GpuRecord>& gpus)
{
    out.colour(kGpu);
    for (size_t i = 0; i < gpus.size(); ++i) {
        const monitor::GpuRecord& gpu = gpus[i];
        out.add(10, 15, "GPU %d - %s", static_cast<int>(i + 1), gpu.name.c_str());
        out.add(50, 15,
            "core:%dMHz, mem:%dMHz, temp:%d\xB0"
            "C",
            static_cast<int>(gpu.coreClock), static_cast<int>(gpu.memoryClock), static_cast<int>(gpu.temperature));
        if (gpu.fanRpm > 0)
            out.add(50, 15, "VDDC:%.3fV, fan speed:%d%% (%dRPM)", static_cast<double>(gpu.voltage), static_cast<int>(gpu.fanPercent),
                static_cast<int>(gpu.fanRpm));
        else
            out.add(50, 15, "VDDC:%.3fV, fan speed:%d%%", static_cast<double>(gpu.voltage), static_cast<int>(gpu.fanPercent));
        if (gpu.gpuLoad >= 0 || gpu.memoryLoad >= 0)
            out.add(50, 20, "GPU load:%d%%, mem load:%d%%", static_cast<int>(gpu.gpuLoad), static_cast<int>(gpu.memoryLoad));
    }
}

// Thread ids follow the key list. Simulation thread lines appear only for multithreaded physics:
// one line for a nonzero physxThreadId, or else one per scene thread id, and none when that list
// is empty.
void addHelpLines(LineWriter& out, const OverlaySnapshot& s)
{
    out.add(10, 15, "- P: toggle PhysX simulation (status: %s)", s.physxPaused ? "pause" : "running");
    for (const char* help : {"- SPACE: toggle particle rendering", "- F2: smiley particles", "- F3: lava particles",
             "- F4: simple point particles", "- I: toggle info display", "- G: toggle GPU monitoring", "- T: toggle temperature graph",
             "- R: reset FPS/SPS counters and timer", "- Threads ID:"})
        out.add(10, 15, "%s", help);
    out.add(10, 15, "    + main app: %d", s.mainThreadId);
    out.add(10, 15, "    + render thread: %d", s.renderThreadId);
    if (!s.multithreadedPhysx)
        return;
    if (s.physxThreadId != 0) {
        out.add(10, 15, "    + PhysX thread: %d", s.physxThreadId);
        return;
    }
    for (int id : s.sceneThreadIds)
        out.add(10, 15, "    + PhysX thread: %d", id);
}

} // namespace

unsigned fluidFillPercent(unsigned particleTotal, unsigned expectedParticleCount)
{
    // With no particles expected the fluids count as filled at once.
    if (expectedParticleCount == 0)
        return 100;
    // The product is taken in 64 bits so particleTotal * 100 cannot overflow unsigned. For
    // example, 2500 of 10000 gives 25, and a total above the expected count gives more than 100.
    return static_cast<unsigned>(static_cast<unsigned long long>(particleTotal) * 100u / expectedParticleCount);
}

std::vector<OverlayLine> overlayLines(const OverlaySnapshot& s)
{
    const bool benchmark = s.runMode == core::RunMode::Benchmark;
    // The first line sits 10 below topLeftOffset, or 40 once a benchmark has started; with offset
    // 0, a started benchmark's title lands at y 40.
    LineWriter out(s.topLeftOffset + (benchmark && s.benchmarkStarted ? 40 : 10));

    out.colour(kTitle);
    out.add(10, 15, "%s v%d.%d.%d - %s, %dx%d - %d FPS", core::kProductName, core::kVersionMajor, core::kVersionMinor, core::kVersionPatch,
        benchmark ? "Benchmarking" : "Stability test", s.width, s.height, s.currentFps);

    const bool initialising = benchmark && !s.benchmarkStarted;
    // Before a benchmark starts, the fill percent shows until it reaches 100, then the warming-up
    // text. The FPS and time lines are left out meanwhile.
    if (initialising) {
        const unsigned percent = fluidFillPercent(s.particleTotal, s.expectedParticleCount);
        out.colour(kInitialisation);
        if (percent < 100)
            out.add(10, 20, "Fluid initialization: %d%%...", static_cast<int>(percent));
        else
            out.add(10, 20, "WARMING-UP...");
    }

    out.colour(kParticles);
    out.add(10, 15, "%s - Particles=%d", s.sceneOnHardware ? "PhysX GPU" : "PhysX CPU", static_cast<int>(s.particleTotal));

    if (s.hardwareCrash) {
        out.colour(kCrash);
        out.add(10, 15, "<<<<<<<<<<<< PhysX HARDWARE CRASH DETECTED >>>>>>>>>>>>");
        // Back to white, so the lines after the crash warning are white rather than red. Without a
        // crash, they keep the particle colour.
        out.colour(kWhite);
    }

    if (!initialising) {
        const ClockTime t = clockTime(s.elapsedMs);
        if (s.presetRun) {
            out.add(10, 15, "FPS: min=%d, max=%d, avg=%d, cur:%d", s.minFps, s.maxFps, s.avgFps, s.currentFps);
            out.add(10, 15, "Frames=%lu, time=%.2d:%.2d:%.2d", static_cast<unsigned long>(s.totalFrames), t.hours, t.minutes, t.seconds);
        } else {
            out.add(10, 15, "GraphX FPS: min=%d, max=%d, avg=%d, cur:%d", s.minFps, s.maxFps, s.avgFps, s.currentFps);
            out.add(10, 15, "PhysX SPS: min=%d, max=%d, avg=%d, cur:%d", s.minSps, s.maxSps, s.avgSps, s.currentSps);
            out.add(10, 15, "Frames=%lu, simulations=%d, time=%.2d:%.2d:%.2d", static_cast<unsigned long>(s.totalFrames),
                static_cast<int>(s.totalSteps), t.hours, t.minutes, t.seconds);
        }
    }

    // The MSAA count is shown only outside a preset run. Vendor and device ids print as at least
    // four hex digits.
    if (s.presetRun)
        out.add(10, 15, "Renderer:%s (%.4X-%.4X)", s.renderer.c_str(), s.vendorId, s.deviceId);
    else
        out.add(10, 15, "Renderer:%s (%.4X-%.4X) - MSAA:%dX", s.renderer.c_str(), s.vendorId, s.deviceId, s.msaaSamples);

    if (benchmark && s.benchmarkStarted) {
        // The elapsed share of the run, e.g. 30000 of 120000 ms gives 25. It is drawn at a fixed
        // spot near the middle of the window width and leaves the running y alone.
        const float percent = static_cast<float>(s.elapsedMs) / static_cast<float>(s.durationMs) * 100.0f;
        out.addAt(s.clientWidth / 2 - 10, 20, "%d %%", static_cast<int>(percent));
    }

    // This line needs a non-preset run with gpuzAvailable set. A positive gpuzPower picks the
    // longer form, with power, voltage and current.
    if (!s.presetRun && s.gpuzAvailable) {
        out.colour(kGpuz);
        if (s.gpuzPower > 0)
            out.add(10, 20,
                "GPU-Z: core:%dMHz, mem:%dMHz, GPU temp:%d\xB0"
                "C - GPU power draw:%dW (VDDC:%.3fV, VDDC current:%.3fA))",
                static_cast<int>(s.gpuzCoreClock), static_cast<int>(s.gpuzMemoryClock), static_cast<int>(s.gpuzTemperature),
                static_cast<int>(s.gpuzPower), static_cast<double>(s.gpuzVoltage), static_cast<double>(s.gpuzCurrent));
        else
            out.add(10, 20,
                "GPU-Z: core:%dMHz, mem:%dMHz - GPU temp:%d\xB0"
                "C",
                static_cast<int>(s.gpuzCoreClock), static_cast<int>(s.gpuzMemoryClock), static_cast<int>(s.gpuzTemperature));
    }

    // GPU lines always show in a benchmark, and otherwise only with gpuMonitoringShown.
    if (benchmark || s.gpuMonitoringShown)
        addGpuLines(out, s.gpus);

    // The help key lines belong to the stability test only.
    if (!benchmark) {
        out.colour(kWhite);
        out.add(10, 15, "- F1: toggle help");
        if (s.helpShown)
            addHelpLines(out, s);
    }
    return out.take();
}

} // namespace app
