// The entry sequence: trace log, settings (defaults, options file, command
// line), hardware summary, engine start, run configuration, the run, and the
// shutdown in its fixed order.
#include "app/entry.h"

#include "app/command_line.h"
#include "app/message_boxes.h"
#include "app/options_file.h"
#include "app/process_state.h"
#include "app/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/trace_mgr.h"
#include "platform/executable_path.h"
#include "platform/processors.h"

using Murvane_nsp::mvTraceMgr;
using Murvane_nsp::Murvane;

namespace {

constexpr const char* kProductName = "Cascadium";

void openTraceLog()
{
    mvTraceMgr* trace = mvTraceMgr::getInstance();
    trace->setTraceLevel(4);
    trace->setLogFileName("Cascadium_");
    trace->logTrace(4, "%s %d.%d.%d startup...", kProductName, 1, 4, 0);
}

void loadSettings(StartupOptions& options, const std::string& commandLine)
{
    setDefaultOptions(options, platform::logicalProcessorCount());
    readOptionsFile(options, (processValues().moduleDirectory + kOptionsFileName).c_str());
    parseCommandLine(options, commandLine.c_str());
}

// The engine counts as started when its renderer exists with its
// hardware-capabilities object.
bool startEngine()
{
    Murvane::getInstance()->startup(2, 1, nullptr);
    const auto* renderer = Murvane_nsp::mvRenderer::getInstance();
    if (renderer && const_cast<Murvane_nsp::mvRenderer*>(renderer)->getHardwareCaps())
        return true;
    showErrorBox("Could not startup the renderer. %s initialization failed.", kProductName);
    Murvane::getInstance()->shutdown(nullptr);
    return false;
}

void shutDown()
{
    Murvane::getInstance()->shutdown(nullptr);
    mvTraceMgr::getInstance()->logTrace(4, "%s shutdown OK.", kProductName);
}

} // namespace

std::string joinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

int runCascadium(const std::string& commandLine)
{
    openTraceLog();
    ProcessValues& process = processValues();
    process.moduleDirectory = platform::executableDirectory();
    StartupOptions& options = startupOptions();
    loadSettings(options, commandLine);

    if (options.display_version) {
        showInfoBox("%s v%d.%d.%d", kProductName, 1, 4, 0);
        return 0;
    }

    process.mainThreadId = platform::currentThreadId();
    if (options.thread_affinity)
        platform::setCurrentThreadAffinity(1);

    if (!startEngine())
        return kExitStartupFailed;

    // The physics system software's version lives in the Windows registry;
    // Linux has none, so physxSystemVersion keeps its 0 ("not installed").
    deriveRunConfig(options, runConfig());

    shutDown();
    return 0;
}
