// The results dialog's procedure, its lines and the submission it starts.
#include "results/results_dialog.h"

#include "core/message_boxes.h"
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "dialogs/hyperlink.h"
#include "dialogs/web_pages.h"
#include "physics/physics_world.h"
#include "platform/display_server.h"
#include "platform/messages.h"
#include "render/demo.h"
#include "results/results_resources.h"
#include "results/score_submission.h"
#include "sysinfo/kestrix_info.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace results {

using platform::Dialog;
using platform::DialogMessage;
using namespace results_ids;

namespace {

// Colours are 0xRRGGBB, as the comments on the two lines below show, so this one is pure red.
constexpr std::uint32_t kScoreColour = 0xFF0000;
constexpr std::uint32_t kFigureColour = 0x3C3CB4; // RGB (60, 60, 180)
constexpr std::uint32_t kGroupTitleBackground = 0xC8C8C8; // RGB (200, 200, 200)
// typed() cuts the edit texts to these lengths. For example, a 40-character email keeps its first
// 31 characters.
constexpr std::size_t kLoginTextRead = 31;
constexpr std::size_t kNicknameRead = 63;

// A submission in progress. The worker thread writes scoreId and then posts
// the delivery; everything else belongs to the main thread.
struct Submission {
    // Set by submit and cleared by forgetSubmission. deliver checks it before touching the dialog.
    Dialog* dialog = nullptr; // null once the dialog is gone
    // submitScore receives this through a pointer, and only forgetSubmission sets it.
    std::atomic<bool> cancel {false};
    // Stays -1 until the worker stores submitScore's result. deliver treats any negative value as
    // a failure.
    std::atomic<int> scoreId {-1};
    // Main-thread guard: deliver acts at most once, and submit refuses to start a new submission
    // while this is false.
    bool delivered = false;
};

// The worker lambda and the queued delivery hold their own shared_ptr copies, so resetting this
// does not destroy a Submission still in use.
std::shared_ptr<Submission> gSubmission; // main thread only
std::thread gSubmissionThread; // main thread only
// Written by initialise and read by buildRecord, so the submitted clocks are the ones the dialog
// shows.
ResultsClocks gClocks; // the showing dialog's clock reading

// Output longer than 511 characters is cut off by snprintf. pattern must match the types of
// values.
std::string format(const char* pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// Truncates toward zero: 59.9 gives 59, and -0.5 gives 0.
int truncated(float value) { return static_cast<int>(value); }

std::string scoreLine()
{
    const core::RunStats& stats = core::runStats();
    const char* where = physics::physicsStatus().sceneOnHardware ? "GPU PhysX" : "CPU PhysX";
    // Preset runs show the average FPS. Other runs show the configured duration instead.
    if (core::startupOptions().presetRun)
        return format("SCORE: %d points, %d FPS (%s)", stats.globalScore, stats.finalAvgFps, where);
    return format("Global SCORE: %d points (%d ms) - %s", stats.globalScore, static_cast<int>(core::runConfig().durationMs), where);
}

std::string ratesLine()
{
    const core::RunStats& stats = core::runStats();
    const int duration = static_cast<int>(core::runConfig().durationMs);
    if (core::startupOptions().presetRun)
        return format("Duration: %d ms - FPS: min: %d, max:%d", duration, stats.finalMinFps, stats.finalMaxFps);
    return format("PhysX: %d (%d SPS) - GraphX: %d (%d FPS)", truncated(stats.physxScore), stats.finalAvgSps,
        truncated(stats.graphicsScore), stats.avgFps);
}

std::string emittersLine()
{
    const core::StartupOptions& options = core::startupOptions();
    // Only counts above 1 read "emitters", so both 0 and 1 read "emitter".
    return format("%d %s - Particles: %d", options.num_fluid_emitters, options.num_fluid_emitters > 1 ? "emitters" : "emitter",
        options.particleCount);
}

std::string threadingLine()
{
    const core::StartupOptions& options = core::startupOptions();
    // async is reported ON when threads_sync is false.
    return format("Multithreaded:%s (async:%s), CPU multicore:%s", onOff(options.multithreaded_physx), onOff(!options.threads_sync),
        onOff(options.multicore_cpu_physx));
}

std::string displayLine()
{
    const core::RunConfig& config = core::runConfig();
    return format("%dx%d(%s) - MSAA:%dX - PostFX:%s", config.width, config.height, config.reportFullscreen ? "FS" : "W",
        core::systemSummary().msaaSamples, onOff(core::startupOptions().add_post_fx));
}

// The typed text of an edit, as far as it is read.
std::string typed(Dialog& dialog, int id, std::size_t length) { return dialog.text(id).substr(0, length); }

// An empty field leaves the stored email as it was. The stored value fills the field the next time
// the dialog opens.
void keepEmail(Dialog& dialog)
{
    const std::string email = typed(dialog, kEmail, kLoginTextRead);
    if (!email.empty())
        core::startupOptions().submit_score_user_email = email;
}

SubmissionGpu submissionGpu(const monitor::GpuRecord& gpu)
{
    SubmissionGpu slot;
    slot.vendorId = gpu.pciVendorId;
    slot.deviceId = gpu.pciDeviceId;
    slot.coreClock = truncated(gpu.maxCoreClock);
    slot.memoryClock = truncated(gpu.maxMemoryClock);
    // Multiplied by 1000 and then truncated: 1.0875 gives 1087.
    slot.millivolts = truncated(gpu.maxVoltage * 1000.0f);
    slot.temperature = truncated(gpu.maxTemperature);
    slot.load = truncated(gpu.maxGpuLoad);
    return slot;
}

SubmissionRecord buildRecord(Dialog& dialog, const ResultsRun& run)
{
    const core::RunStats& stats = core::runStats();
    const core::RunConfig& config = core::runConfig();
    const core::StartupOptions& options = core::startupOptions();
    const core::SystemSummary& summary = core::systemSummary();
    const core::ProcessValues& process = core::processValues();
    SubmissionRecord r;
    r.globalScore = stats.globalScore;
    r.durationMs = static_cast<int>(config.durationMs);
    r.timeBased = config.timeBased;
    // The size reported is the run's client area, not the configured size shown in displayLine.
    r.width = run.clientWidth;
    r.height = run.clientHeight;
    r.msaaSamples = summary.msaaSamples;
    r.fullscreen = config.reportFullscreen ? 1 : 0;
    r.vendorId = process.vendorId;
    r.deviceId = process.deviceId;
    r.cpuSpeedMhz = process.cpuSpeedMhz;
    r.gpuCount = summary.gpuCount;
    r.nickname = typed(dialog, kNickname, kNicknameRead);
    r.cpu = summary.cpu;
    r.os = summary.os;
    r.renderer = summary.renderer;
    r.drivers = summary.drivers;
    r.physxVersion = process.physxSystemVersion;
    r.physxOnGpu = physics::physicsStatus().sceneOnHardware ? 2 : 1;
    r.startTemperature = truncated(stats.startTemperature);
    r.endTemperature = truncated(stats.endTemperature);
    r.coreClock = gClocks.core;
    r.memoryClock = gClocks.memory;
    r.shaderClock = gClocks.shader;
    // The values are placed by position in this list. threads_sync is inverted here in the same
    // way as in threadingLine.
    r.runFigures = {stats.globalScore, truncated(stats.physxScore), truncated(stats.graphicsScore), options.particleCount,
        options.num_fluid_emitters, options.multithreaded_physx ? 1 : 0, options.threads_sync ? 0 : 1, options.add_post_fx ? 1 : 0,
        truncated(options.particles_lifetime), static_cast<int>(physics::physicsStatus().emitterRate.load()), options.useSph ? 1 : 0,
        truncated(options.physx_fluid_velocity), stats.finalAvgSps, stats.avgFps, options.multicore_cpu_physx ? 1 : 0};
    // One slot per monitored GPU, in record order.
    for (const monitor::GpuRecord& gpu : render::demo().gpus.records)
        r.gpus.push_back(submissionGpu(gpu));
    r.email = typed(dialog, kEmail, kLoginTextRead);
    // The password is read last. submit wipes it from the record once the record has been
    // formatted.
    r.password = typed(dialog, kPassword, kLoginTextRead);
    return r;
}

void joinSubmissionThread()
{
    // The joinable check makes a call with no thread, or with a thread already joined, do nothing.
    if (gSubmissionThread.joinable())
        gSubmissionThread.join();
}

// Main thread: the answer reaches the dialog, once.
void deliver(const std::shared_ptr<Submission>& submission)
{
    if (submission->delivered)
        return;
    submission->delivered = true;
    // The worker posts the delivery as its last step, so this join returns promptly. It also
    // leaves gSubmissionThread unjoinable, which matters because assigning a new std::thread to a
    // joinable one calls std::terminate.
    joinSubmissionThread();
    Dialog* dialog = submission->dialog;
    if (!dialog)
        return;
    const int id = submission->scoreId;
    if (id < 0) {
        core::showErrorBox("Score submission failed. Sorry...");
        // Submit is re-enabled only after a failure. After a success it stays disabled, so the
        // same result is not sent again from this dialog.
        dialog->setEnabled(kSubmit, true);
        return;
    }
    dialogs::openWebPage(scorePageAddress(core::startupOptions().score_server, id));
}

void submit(Dialog& dialog, const ResultsRun& run)
{
    // Only one submission runs at a time. A click while one is still undelivered is ignored.
    if (gSubmission && !gSubmission->delivered)
        return;
    keepEmail(dialog);
    SubmissionRecord record = buildRecord(dialog, run);
    std::string mac;
    readMacAddress(mac);
    std::string text = formatSubmissionRecord(record, mac);
    // The password is wiped from the record once the formatted text holds it. The worker wipes the
    // text after sending it.
    wipeSecret(record.password);
    dialog.setEnabled(kSubmit, false);
    auto submission = std::make_shared<Submission>();
    submission->dialog = &dialog;
    // Any earlier submission has already been delivered, and deliver joined its thread, so the
    // assignment below does not replace a joinable thread.
    gSubmission = submission;
    // The lambda takes its own copies of the Submission pointer, the text and the server address,
    // so the worker reads neither the dialog nor the options. It is mutable so that it can wipe
    // its copy of text.
    gSubmissionThread = std::thread([submission, text = std::move(text), server = core::startupOptions().score_server]() mutable {
        submission->scoreId = submitScore(server, text, &submission->cancel);
        wipeSecret(text);
        // The result goes back to the main thread, where deliver touches the dialog and opens the
        // page.
        platform::runOnMainThread([submission] { deliver(submission); });
    });
}

void endDialog(Dialog& dialog, std::intptr_t result)
{
    // The email is kept on every way of closing the dialog.
    keepEmail(dialog);
    dialog.end(result);
}

// A submission still running when the dialog goes is cancelled.
void forgetSubmission()
{
    if (!gSubmission)
        return;
    // The dialog pointer is cleared before the join, so a delivery that is already queued never
    // touches the destroyed dialog. cancel asks submitScore to stop early.
    gSubmission->dialog = nullptr;
    gSubmission->cancel = true;
    joinSubmissionThread();
    // Its answer, still queued for the main thread, finds nothing to do.
    gSubmission->delivered = true;
    gSubmission.reset();
}

void initialise(Dialog& dialog)
{
    for (const int link : {kCreateAccount, kOnlineScores, kSiteLink, kCompareScores})
        dialogs::makeDialogItemHyperlink(dialog, link);
    dialog.setCaption(format("Pelkora %s v%d.%d.%d - PhysX benchmark", "Cascadium", 1, 4, 0));
    dialog.setText(kBuildLine, format("Build: [%s @ %s]", "Nov  8 2011", "09:23:49"));
    dialog.setText(kSiteLink, std::string("[") + kScoreSiteName + "]");
    const core::StartupOptions& options = core::startupOptions();
    if (!options.submit_score_user_email.empty())
        dialog.setText(kEmail, options.submit_score_user_email);

    dialog.setText(kScoreLine, scoreLine());
    dialog.setText(kRatesLine, ratesLine());
    dialog.setText(kEmittersLine, emittersLine());
    dialog.setText(kThreadingLine, threadingLine());
    dialog.setText(kDisplayLine, displayLine());

    core::SystemSummary& summary = core::systemSummary();
    dialog.setText(kRenderer, summary.renderer);
    dialog.setText(kDrivers, summary.drivers);
    dialog.setText(kCpu, summary.cpu);
    dialog.setText(kCpuSpeed, summary.cpuSpeed);
    dialog.setText(kMemory, summary.memory);
    dialog.setText(kOs, summary.os);

    // getInstance may return null. readResultsClocks then uses the summary's stored clocks. The
    // clocks it picks are written back into the summary.
    gClocks = readResultsClocks(Kestrixnm::KestrixInfo::getInstance(), summary);
    dialog.setText(kClocks, gClocks.text);
    summary.gpuzCoreClock = static_cast<float>(gClocks.core);
    summary.gpuzMemoryClock = static_cast<float>(gClocks.memory);

    dialog.setText(kPhysXVersion, format("%d", static_cast<int>(core::processValues().physxSystemVersion)));
    dialog.setText(kGpuCount, format("%d GPU(s)", summary.gpuCount));

    // The submission controls are enabled only for preset runs.
    const bool submittable = options.presetRun != 0;
    for (const int id : {kSubmit, kNickname, kEmail, kPassword, kEmailLabel, kPasswordLabel, kLoginGroup})
        dialog.setEnabled(id, submittable);
}

// Returns 1 when colours were set for the control, and 0 to leave the default colouring.
std::intptr_t colourOf(const platform::Control& control, platform::StaticColours& colours)
{
    switch (control.id) {
    case kScoreLine:
        colours.text = kScoreColour;
        return 1;
    case kEmittersLine:
    case kRenderer:
    case kDrivers:
    case kCpu:
    case kCpuSpeed:
    case kMemory:
    case kOs:
    case kDisplayLine:
    case kRatesLine:
    case kClocks:
    case kPhysXVersion:
    case kGpuCount:
    case kThreadingLine:
        colours.text = kFigureColour;
        return 1;
    case kSystemInfoGroup:
        colours.text = kScoreColour;
        colours.filled = true;
        colours.background = kGroupTitleBackground;
        return 1;
    default:
        return 0;
    }
}

void onCommand(Dialog& dialog, int id)
{
    const std::string& server = core::startupOptions().score_server;
    // This is the ResultsRun address that showResultsDialog passed in and InitDialog stored.
    const auto* run = reinterpret_cast<const ResultsRun*>(dialog.properties()["run"]);
    switch (id) {
    case kClose:
    case platform::kIdCancel:
        // Both Close and Cancel end the dialog with kIdOk.
        endDialog(dialog, platform::kIdOk);
        break;
    case kSubmit:
        submit(dialog, *run);
        break;
    case kSiteLink:
        dialogs::openWebPage(dialogs::redirectAddress(server, dialogs::kPageScoreSite));
        break;
    case kCreateAccount:
        dialogs::openWebPage(dialogs::redirectAddress(server, dialogs::kPageSignUp));
        break;
    case kOnlineScores:
        dialogs::openWebPage(dialogs::redirectAddress(server, dialogs::kPageOnlineScores));
        break;
    case kCompareScores:
        dialogs::openWebPage(dialogs::redirectAddress(server, dialogs::kPageCompareScores));
        break;
    default:
        break;
    }
}

} // namespace

ResultsClocks readResultsClocks(Kestrixnm::KestrixInfo* info, const core::SystemSummary& summary)
{
    ResultsClocks clocks;
    // A null info counts as an unknown vendor and falls through to the summary's clocks.
    const Kestrixnm::VendorKind vendor = info ? info->getVendorKind() : Kestrixnm::kVendorUnknown;
    if (vendor == Kestrixnm::kVendorNvidia) {
        float core = 0, memory = 0, shader = 0;
        // Each clock takes its own maximum over GPU 0's levels, so core, memory and shader may
        // come from different levels. Levels that fail to read are skipped.
        const std::uint32_t levels = info->getNvPerfClockLevelCount(0);
        for (std::uint32_t level = 0; level < levels; ++level) {
            float c = 0, m = 0, s = 0;
            if (!info->getNvPerfClocks(0, level, &c, &m, &s))
                continue;
            core = std::max(core, c);
            memory = std::max(memory, m);
            shader = std::max(shader, s);
        }
        // Scaled by 0.001 and truncated: a reading of 1296000 gives 1296.
        clocks.core = truncated(core * 0.001f);
        clocks.memory = truncated(memory * 0.001f);
        clocks.shader = truncated(shader * 0.001f);
        clocks.text = format("core:%dMHz - mem:%dMHz - shader:%dMHz", clocks.core, clocks.memory, clocks.shader);
        return clocks;
    }
    // Short-circuit evaluation queries adapter 0 only if there is at least one card and its levels
    // refreshed. Otherwise the code falls through to the summary's clocks.
    if (vendor == Kestrixnm::kVendorAmd && info->getAtiCardCount() > 0 && info->refreshAtiPerfLevels(0)) {
        if (const Kestrixnm::AdlAdapter* adapter = info->getAtiAdapter(0)) {
            // At most the first three levels are used, each divided by 100: 85000 gives 850.
            // Without an adapter, the text shows zeros.
            const std::size_t count = std::min<std::size_t>(adapter->levels.size(), 3);
            for (std::size_t level = 0; level < count; ++level) {
                clocks.core = std::max(clocks.core, adapter->levels[level].engineClock / 100);
                clocks.memory = std::max(clocks.memory, adapter->levels[level].memoryClock / 100);
            }
        }
        clocks.text = format("core:%dMHz - mem:%dMHz", clocks.core, clocks.memory);
        return clocks;
    }
    // Both stored clocks must be positive, or the text reads "data not available" and both clocks
    // stay at their defaults.
    if (summary.gpuzCoreClock > 0.0f && summary.gpuzMemoryClock > 0.0f) {
        clocks.core = truncated(summary.gpuzCoreClock);
        clocks.memory = truncated(summary.gpuzMemoryClock);
        clocks.text = format("core:%dMHz - mem:%dMHz", clocks.core, clocks.memory);
    } else {
        clocks.text = "data not available";
    }
    return clocks;
}

void showResultsDialog(platform::Window* owner, const ResultsRun& run)
{
    core::RunStats& stats = core::runStats();
    // A run drawn off screen has nobody to show the dialog to.
    const bool visible = platform::dialogsCanBeShown() && (platform::dialogsAreHeadless() || !platform::offscreenVideo());
    // The dialog appears only for a finished benchmark run with display_score set and a dialog
    // that can be shown.
    if (core::runConfig().runMode == core::RunMode::Benchmark && stats.runFinished && core::startupOptions().display_score && visible)
        platform::runModalDialog(resultsDialogTemplate(), resultsDialogProc, owner, reinterpret_cast<std::intptr_t>(&run));
    // The flag is cleared whether or not the dialog was shown, so a later call shows nothing until
    // another run finishes.
    stats.runFinished = false;
}

std::intptr_t resultsDialogProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case DialogMessage::InitDialog:
        // The run pointer is stored before initialise and before any Command message reads it.
        dialog.properties()["run"] = lParam;
        initialise(dialog);
        return 1;
    case DialogMessage::ColorStatic:
        // For this message, wParam carries the colours to fill in and lParam the control.
        return colourOf(*reinterpret_cast<const platform::Control*>(lParam), *reinterpret_cast<platform::StaticColours*>(wParam));
    case DialogMessage::Command:
        onCommand(dialog, platform::lowWord(wParam) & 0xFFFF);
        return 1;
    case DialogMessage::Close:
        // The window's close button ends the dialog with 0, while the Close control ends it with
        // kIdOk.
        endDialog(dialog, 0);
        return 1;
    case DialogMessage::Destroy:
        // Cancels and joins any submission still running, and makes its queued answer do nothing.
        forgetSubmission();
        return 1;
    default:
        return 0;
    }
}

void awaitScoreSubmission()
{
    if (!gSubmission)
        return;
    joinSubmissionThread();
    // Blocks until the worker ends, then delivers at once if the queued delivery has not already
    // done so.
    deliver(gSubmission);
}

} // namespace results
