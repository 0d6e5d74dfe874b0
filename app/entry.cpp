// The entry sequence: trace log, settings (defaults, options file, command
// line), hardware summary, engine start, run configuration, the run, and the
// shutdown in its fixed order.
#include "app/entry.h"

#include "app/command_line.h"
#include "app/demo_window.h"
#include "app/hardware_summary.h"
#include "app/options_file.h"
#include "app/run_results.h"
#include "app/scores.h"
#include "core/data_directory.h"
#include "core/message_boxes.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "core/version.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/small_dialogs.h"
#include "dialogs/startup_dialog.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/trace_mgr.h"
#include "monitor/temperature_log.h"
#include "physics/physx_startup.h"
#include "platform/dialog.h"
#include "platform/display_server.h"
#include "platform/executable_path.h"
#include "platform/messages.h"
#include "platform/processors.h"
#include "platform/termination_signals.h"
#include "results/results_dialog.h"
#include "results/score_log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace app {

using Murvane_nsp::Murvane;
using Murvane_nsp::mvTraceMgr;

namespace {

void openTraceLog()
{
    mvTraceMgr* trace = mvTraceMgr::getInstance();
    trace->setTraceLevel(Murvane_nsp::MV_TRACE_INFO);
    trace->setLogFileName("Cascadium_");
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "%s %d.%d.%d startup...", core::kProductName, core::kVersionMajor, core::kVersionMinor,
        core::kVersionPatch);
}

void loadSettings(core::StartupOptions& options, const std::string& commandLine)
{
    core::setDefaultOptions(options, platform::logicalProcessorCount());
    readOptionsFile(options, (core::processValues().moduleDirectory + kOptionsFileName).c_str());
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
    core::showErrorBox("Could not startup the renderer. %s initialization failed.", core::kProductName);
    monitor::closeTemperatureLog();
    Murvane::getInstance()->shutdown(nullptr);
    shutdownSystemInfo();
    return false;
}

// The signal that asked the program to end, 0 while none did.
std::atomic<int> gInterruptedBy {0};

// A termination signal ends the run as closing its window does, then the
// message loop, whatever it is showing.
void onTerminationSignal(int signal)
{
    gInterruptedBy = signal;
    platform::postMessage(demoWindowState().window, platform::Message::Close);
    platform::postQuitMessage(128 + signal);
}

// The start-up dialog, open until the user quits: runs start from it and
// hand their end back to it. False when it could not be shown.
bool runStartupDialog()
{
    DemoDialogs& dialogs = demoDialogs();
    dialogs::StartupDialogHooks& hooks = dialogs::startupDialogHooks();
    hooks.clearQuitRequest = [] { demoWindowState().quitRequested = false; };
    hooks.startDemo = [] { return startDemo(); };
    hooks.closeDemo = [] { closeDemo(nullptr); };
    dialogs.setStartButtonEnabled = [](bool enabled) {
        if (platform::Dialog* dialog = dialogs::startupDialog())
            dialog->setEnabled(dialogs::startup_ids::kStartTest, enabled);
    };
    const dialogs::StartupDialogFacts facts = dialogs::gatherStartupDialogFacts();
    const std::intptr_t result = platform::runModalDialog(
        dialogs::startupDialogTemplate(), dialogs::startupDialogProc, nullptr, reinterpret_cast<std::intptr_t>(&facts));
    dialogs.setStartButtonEnabled = nullptr;
    hooks = dialogs::StartupDialogHooks {};
    return result == platform::kIdOk;
}

// Without the dialog the run starts at once.
bool runDirectly()
{
    if (startDemo())
        return true;
    std::fprintf(stderr, "%s: the demo could not be started; exiting.\n", core::kProductName);
    return false;
}

void shutDown()
{
    if (!core::runConfig().physicsOnly)
        Murvane::getInstance()->shutdown(nullptr);
    shutdownSystemInfo();
    mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_INFO, "%s shutdown OK.", core::kProductName);
}

// The last benchmark's line in the score log, and its scores on standard
// output (the exit status of a POSIX process cannot carry a score).
void logScore()
{
    const core::RunStats& stats = core::runStats();
    const DemoWindowState& window = demoWindowState();
    results::ScoreLogEntry entry;
    entry.renderer = core::systemSummary().renderer;
    entry.score = stats.globalScore;
    entry.timeBased = true;
    entry.durationMs = core::runConfig().durationMs;
    entry.width = window.clientWidth;
    entry.height = window.clientHeight;
    entry.msaaSamples = core::systemSummary().msaaSamples;
    entry.fullscreen = core::runConfig().reportFullscreen != 0;
    entry.highestTemperature = stats.gpuMaxTemperature;
    entry.highestCurrent = stats.gpuzMaxCurrent;
    results::appendScoreLog("Cascadium-Scores.txt", entry);
    // With --json, standard output carries the results document alone.
    if (!core::startupOptions().results_json_to_stdout)
        printScores(stdout, stats);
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
    gInterruptedBy = 0;
    const platform::TerminationSignals signals(onTerminationSignal, monitor::closeTemperatureLog);
    openTraceLog();
    core::ProcessValues& process = core::processValues();
    process.moduleDirectory = platform::executableDirectory();
    process.dataDirectory = core::findDataDirectory(process.moduleDirectory);
    core::StartupOptions& options = core::startupOptions();
    loadSettings(options, commandLine);

    if (options.display_version) {
        core::showInfoBox("%s v%d.%d.%d", core::kProductName, core::kVersionMajor, core::kVersionMinor, core::kVersionPatch);
        return 0;
    }
    // A run nobody watches needs no screen: asked for, or started without the
    // dialog where there is no display.
    if (options.headless || (!options.display_gui && !platform::displayServerNamed())) {
        platform::useOffscreenVideo();
        options.display_gui = 0; // no start-up dialog nobody can see
    }
    // Without a window there is no key to turn scene drawing back on.
    const bool physicsOnly = platform::offscreenVideo() && !options.sceneRendering;
    if (options.display_gui && !platform::dialogsCanBeShown()) {
        core::showErrorBox(
            "The start-up dialog needs a display, and there is none.\n\rStart %s with /nogui to run without it.", core::kProductName);
        return kExitStartupFailed;
    }

    process.mainThreadId = platform::currentThreadId();
    if (options.thread_affinity)
        platform::setCurrentThreadAffinity(1);

    process.physxGpuCount = physics::checkPhysXHardware();
    if (!startSystemInfo(options, !physicsOnly))
        return kExitStartupFailed;
    if (!physicsOnly && !startEngine())
        return kExitStartupFailed;

    // The physics system software's version lives in the Windows registry;
    // Linux has none, so physxSystemVersion keeps its 0 ("not installed").
    core::deriveRunConfig(options, core::runConfig());
    if (platform::offscreenVideo())
        core::runConfig().fullscreen = core::runConfig().reportFullscreen = 0;
    core::runConfig().physicsOnly = physicsOnly;

    demoDialogs().aboutDialog = [](platform::Window* owner) { dialogs::showAboutDialog(owner); };
    demoDialogs().resultsStep = [] {
        const DemoWindowState& window = demoWindowState();
        platform::Dialog* owner = dialogs::startupDialog();
        results::showResultsDialog(owner ? owner->window() : nullptr, results::ResultsRun {window.clientWidth, window.clientHeight});
    };
    if (options.display_gui) {
        if (!runStartupDialog()) {
            shutDown();
            return 0;
        }
    } else if (!runDirectly()) {
        shutDown();
        return kExitStartupFailed;
    }
    platform::runMessageLoop();

    // The settings the dialog showed persist into the next start; a program
    // ended by a signal leaves the file as it was.
    if (options.display_gui && !gInterruptedBy)
        writeOptionsFile(options, kOptionsFileName);
    stopDemo();
    shutDown();
    const bool resultsReported = demoWindowState().startFailed || reportRunResults(options, gInterruptedBy != 0);
    const bool benchmark = core::runConfig().runMode == core::RunMode::Benchmark;
    if (const int signal = gInterruptedBy) {
        std::fprintf(stderr, "%s: interrupted by %s%s.\n", core::kProductName, strsignal(signal),
            benchmark ? "; the benchmark did not finish and no score is logged" : "");
        return 128 + signal;
    }
    // After the start-up dialog a failed run was shown and the user went on.
    if (!options.display_gui && demoWindowState().startFailed) {
        std::fprintf(stderr, "%s: the demo could not be started; exiting.\n", core::kProductName);
        return kExitStartupFailed;
    }
    if (benchmark && options.log_score)
        logScore();
    return resultsReported ? 0 : kExitStartupFailed;
}

} // namespace app
