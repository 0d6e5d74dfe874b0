// The information library's start at program start-up and the hardware
// summary logged from it.
#include "app/hardware_summary.h"

#include <cstdio>
#include <string>

#include "core/message_boxes.h"
#include "core/process_state.h"
#include "core/startup_options.h"
#include "engine/trace_mgr.h"
#include "sysinfo/kestrix_info.h"

namespace app {

using Kestrixnm::KestrixInfo;
using Murvane_nsp::mvTraceMgr;

namespace {

// Prints one int through a printf format into a 64-byte buffer, cutting longer output. For
// example, formatted("%d MB", 2048) gives "2048 MB". The format must take exactly one int.
std::string formatted(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Logs one block per GPU, numbered from 1, with its name, temperature and driver text. The list is
// sorted by bus id first, so the numbering follows bus order and each index names the same card in
// all three calls.
void logGpus(KestrixInfo& info, mvTraceMgr& trace)
{
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "Detected graphics cards and GPUs:");
    info.sortGpusByBusId();
    for (uint32_t i = 0; i < info.getGpuCount(); ++i) {
        trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "- GPU %d:  %s", static_cast<int>(i) + 1, info.getGpuName(i));
        // Only the first temperature is asked for. It stays 0, and is logged as 0.000, when the
        // call leaves it unset.
        float temperature = 0.0f;
        info.getGpuTemperatures(i, &temperature, nullptr, nullptr, nullptr);
        trace.logTrace(Murvane_nsp::MV_TRACE_INFO,
            "----> GPU temperature: %.3f\xB0"
            "C",
            static_cast<double>(temperature));
        trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "----> Graphics driver: %s", info.getGpuDriverVersion(i));
    }
}

// The AMD form names the Catalyst release where the driver reports one;
// drivers without Catalyst texts (all of them on Linux) use the description.
std::string driversText(const KestrixInfo& info)
{
    // With a Catalyst text of "0" the result is "Catalyst <release> (<date>)". Any other Catalyst
    // text, such as "11.4", gives "Catalyst 11.4 - <release> (<date>)".
    const std::string catalyst = info.getCatalystVersion();
    if (info.getVendorKind() != Kestrixnm::kVendorAmd || catalyst.empty()) {
        return info.getDriverDescription();
    }
    std::string text = "Catalyst ";
    if (catalyst != "0") {
        text += catalyst + " - ";
    }
    return text + info.getReleaseVersion() + " (" + info.getDriverDate() + ")";
}

// Fills the process-wide ids, viewport width and CPU clock and the SystemSummary texts from the
// library, writing a trace line for each figure as it is set.
void logSummary(KestrixInfo& info, const core::StartupOptions& options)
{
    mvTraceMgr& trace = *mvTraceMgr::getInstance();
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "# of logical CPU processors: %d", options.logicalProcessorCount);

    core::ProcessValues& process = core::processValues();
    process.vendorId = info.getPrimaryVendorId();
    process.deviceId = info.getPrimaryDeviceId();
    process.maxViewportWidth = info.getMaxViewportWidth();

    logGpus(info, trace);

    core::SystemSummary& summary = core::systemSummary();
    // The summary is reset first, so any field this function does not set returns to its default
    // on every call.
    summary = core::SystemSummary {};
    summary.gpuCount = static_cast<int>(info.getGpuCount());
    summary.renderer = core::summaryText(info.getPrimaryGpuName());
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "Main OpenGL renderer: %s", summary.renderer.c_str());
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "OpenGL version detected: %d.%d", info.getGlMajorVersion(), info.getGlMinorVersion());
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "Device ID string: %s", info.getPrimaryDeviceIdString());
    summary.drivers = core::summaryText(driversText(info));
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "Graphics drivers: %s", summary.drivers.c_str());
    summary.cpu = core::summaryText(info.getCpuName());
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "CPU: %s", summary.cpu.c_str());
    // The clock is stored once as an int, and that value feeds both the summary text and the log
    // line, so the two always agree.
    process.cpuSpeedMhz = static_cast<int>(info.getCpuSpeedMhz());
    summary.cpuSpeed = formatted("%d MHz", process.cpuSpeedMhz);
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "CPU speed: %d MHz", process.cpuSpeedMhz);
    // Kilobytes become whole megabytes with the fraction dropped; for example, 16777216 KB gives
    // "16384 MB".
    summary.memory = formatted("%d MB", static_cast<int>(info.getPhysicalMemoryKb() / 1024));
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "System memory: %s", summary.memory.c_str());
    summary.os = core::summaryText(info.getOsName());
    trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "OS: %s", summary.os.c_str());
}

} // namespace

bool startSystemInfo(const core::StartupOptions& options, bool drawing)
{
    KestrixInfo* info = KestrixInfo::getInstance();
    if (!info->initialise(0, 0, 32, 32, drawing ? 2 : 0, drawing ? 1 : 0, true)) {
        core::showErrorBox("Could not initialize Kestrix. %s startup failed. Bye!", "Cascadium");
        return false;
    }
    // The graphics check applies only to a drawing run. On this path the library did start, so it
    // is shut down before returning, unlike after the failed initialise above.
    if (drawing && !info->isGraphicsDetected()) {
        mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING, "Graphics drivers detection failed.");
        core::showErrorBox("Graphics drivers detection failed. Bye!");
        info->shutdown();
        return false;
    }
    logSummary(*info, options);
    return true;
}

void shutdownSystemInfo() { KestrixInfo::getInstance()->shutdown(); }

} // namespace app
