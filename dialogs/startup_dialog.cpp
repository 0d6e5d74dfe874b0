// The start-up dialog's procedure, its settings read-back and presets.
#include "dialogs/startup_dialog.h"

#include "core/process_state.h"
#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/hyperlink.h"
#include "dialogs/small_dialogs.h"
#include "dialogs/web_pages.h"
#include "platform/window.h"
#include "sysinfo/kestrix_info.h"

#include <cstdio>
#include <cstdlib>

namespace dialogs {

using platform::Dialog;
using platform::DialogMessage;
using namespace startup_ids;

namespace {

// Length of the emitter list when the Unlock box is checked, whatever the processor count.
constexpr int kUnlockedEmitters = 31;

// Set by initialise and cleared on Destroy only when it still points at the destroyed dialog;
// startupDialog() returns it.
Dialog* gStartupDialog = nullptr; // main thread only

// Output past 511 characters is cut by snprintf; the result is copied into a std::string.
std::string format(const char* pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

int lockedEmitterCount(const core::StartupOptions& options)
{
    // One less than the logical processor count, but at least 1: 8 gives 7, 1 or 0 gives 1.
    return options.logicalProcessorCount - 1 < 1 ? 1 : options.logicalProcessorCount - 1;
}

// The list's entry for the number n: index n - 1, kept inside the list.
void selectEmitterEntry(Dialog& dialog, int number)
{
    // Clamps high before low, so an empty list (last = -1) still ends at index 0; with 7 entries,
    // number 9 selects index 6 and number 0 selects index 0.
    const int last = dialog.listCount(kEmitters) - 1;
    int index = number - 1;
    if (index > last)
        index = last;
    if (index < 0)
        index = 0;
    dialog.selectListEntry(kEmitters, index);
}

void fillEmitterList(Dialog& dialog, int count)
{
    dialog.clearList(kEmitters);
    // Entry i - 1 holds the text of i, which applyStartupDialogSettings parses back with atoi.
    for (int i = 1; i <= count; ++i)
        dialog.addListEntry(kEmitters, std::to_string(i));
}

void enableCustomSize(Dialog& dialog, bool custom)
{
    dialog.setEnabled(kCustomWidth, custom);
    dialog.setEnabled(kCustomHeight, custom);
    dialog.setEnabled(kCustomX, custom);
}

// Index 0 is "Custom" in resolutionEntries, so that list must keep it first.
bool customSelected(Dialog& dialog) { return dialog.listSelection(kResolution) == 0; }

void fillResolutionList(Dialog& dialog, const core::StartupOptions& options)
{
    dialog.clearList(kResolution);
    for (const std::string& entry : resolutionEntries())
        dialog.addListEntry(kResolution, entry);
    const std::string wanted = format("%dx%d", options.width, options.height);
    int selection = 0;
    // The last entry equal to "WxH" wins; no match leaves 0, Custom, with the size copied into the
    // edits. E.g. 1920x1080 selects index 23, the default 1024x768 index 35.
    for (int i = 0; i < dialog.listCount(kResolution); ++i) {
        if (dialog.listEntry(kResolution, i) == wanted)
            selection = i;
    }
    dialog.selectListEntry(kResolution, selection);
    enableCustomSize(dialog, selection == 0);
    if (selection == 0) {
        dialog.setText(kCustomWidth, std::to_string(options.width));
        dialog.setText(kCustomHeight, std::to_string(options.height));
    }
}

void fillMsaaList(Dialog& dialog, const StartupDialogFacts& facts, int msaa)
{
    dialog.clearList(kMsaa);
    dialog.addListEntry(kMsaa, "NONE");
    int selection = 0;
    // Index 0 is "NONE"; modes over 16 samples are skipped. E.g. modes {2, 4, 8, 32} with msaa 8
    // list NONE, 2X, 4X, 8X and select index 3; an unlisted msaa selects NONE.
    for (const int samples : facts.msaaModes) {
        if (samples > 16)
            continue;
        dialog.addListEntry(kMsaa, format("%dX MSAA", samples));
        if (samples == msaa)
            selection = dialog.listCount(kMsaa) - 1;
    }
    dialog.selectListEntry(kMsaa, selection);
}

void showParticleCount(Dialog& dialog, const core::StartupOptions& options)
{
    dialog.setText(kParticleCount, format("Change particle count: %d", options.num_total_particles));
}

void initialise(Dialog& dialog, const StartupDialogFacts& facts)
{
    core::StartupOptions& options = core::startupOptions();

    if (dialog.window())
        platform::setWindowIcon(dialog.window(), largeIconBitmap());
    gStartupDialog = &dialog;
    makeDialogItemHyperlink(dialog, kLatestVersion);
    makeDialogItemHyperlink(dialog, kOnlineScores);

    dialog.setText(kBuildLine, format("Build:[%s@%s]", "Nov  8 2011", "09:23:51"));
    dialog.setText(
        kPrimaryRenderer, format("Primary renderer: %s (%.4X-%.4X)", facts.primaryGpuName.c_str(), facts.vendorId, facts.deviceId));
    dialog.setCaption(format("Pelkora %s %d.%d.%d - PhysX benchmark", "Cascadium", 1, 4, 0));
    dialog.setText(kAsyncMode, "Async mode");

    const char* hardware = facts.physxGpuCount != 0 ? "PhysX hardware detected." : "PhysX CPU only.";
    if (facts.physxVersion != 0)
        dialog.setText(kPhysXLine, format("PhysX version: %d - %s", static_cast<int>(facts.physxVersion), hardware));
    else
        dialog.setText(kPhysXLine, format("PhysX version: N/A - %s", hardware));

    dialog.setChecked(kFullscreen, options.fullscreen != 0);
    // Non-positive sizes become 1024x768 before the list is filled, so the default matches an
    // entry instead of Custom.
    if (options.width < 1)
        options.width = 1024;
    if (options.height < 1)
        options.height = 768;
    fillResolutionList(dialog, options);

    dialog.setText(kEmittersLabel, "# of emitters");
    dialog.setText(kUnlock, "Unlock");
    // With one logical processor, multithreading is turned off and locked and synchronous mode is
    // forced.
    if (options.logicalProcessorCount == 1) {
        options.multithreaded_physx = 0;
        dialog.setChecked(kMultithread, false);
        dialog.setEnabled(kMultithread, false);
        options.threads_sync = 1;
        dialog.setChecked(kAsyncMode, false);
        dialog.setEnabled(kAsyncMode, false);
    }

    dialog.setChecked(kMoreGraphicsLoad, options.increase_graphx_workload != 0);
    dialog.setChecked(kUnlock, options.unlock_cpu_cores_number != 0);

    const bool unlocked = options.unlock_cpu_cores_number != 0;
    fillEmitterList(dialog, unlocked ? kUnlockedEmitters : lockedEmitterCount(options));
    // A stored count below the limit is selected as is; otherwise logicalProcessorCount - 1,
    // clamped. E.g. locked on 8 processors: list 1..7, count 4 selects "4", count 12 selects "7".
    const int limit = unlocked ? kUnlockedEmitters : options.logicalProcessorCount;
    if (options.num_fluid_emitters < limit)
        selectEmitterEntry(dialog, options.num_fluid_emitters);
    else
        selectEmitterEntry(dialog, options.logicalProcessorCount - 1);

    showParticleCount(dialog, options);
    // Set on every initialisation, whatever was stored.
    options.use_particle_count = 1;

    // The async box mirrors threads_sync first; the branch below can still clear and disable it.
    dialog.setChecked(kAsyncMode, options.threads_sync == 0);
    // Multithreading and built-in multicore are kept exclusive: with multithreading the multicore
    // option is cleared and its box disabled; without it, sync is forced and async locked off.
    if (options.multithreaded_physx) {
        dialog.setChecked(kMultithread, true);
        dialog.setEnabled(kAsyncMode, true);
        dialog.setEnabled(kBuiltInMulticore, false);
        options.multicore_cpu_physx = 0;
    } else {
        dialog.setChecked(kMultithread, false);
        options.threads_sync = 1;
        dialog.setChecked(kAsyncMode, false);
        dialog.setEnabled(kAsyncMode, false);
        dialog.setEnabled(kBuiltInMulticore, true);
    }

    dialog.setText(kPhysXGpu, "PhysX GPU");
    dialog.setChecked(kPhysXGpu, options.physx_cpu == 0);
    dialog.setChecked(kBuiltInMulticore, options.multicore_cpu_physx != 0);
    // Without PhysX GPUs the GPU and N2O boxes are unchecked and disabled, overriding the stored
    // physx_cpu check above.
    if (facts.physxGpuCount != 0) {
        dialog.setEnabled(kN2O, true);
        dialog.setChecked(kN2O, options.n2o_physx_gpu_mem != 0);
        dialog.setEnabled(kPhysXGpu, true);
    } else {
        dialog.setEnabled(kN2O, false);
        dialog.setChecked(kN2O, false);
        dialog.setEnabled(kPhysXGpu, false);
        dialog.setChecked(kPhysXGpu, false);
    }

    dialog.setChecked(kLogTemperature, options.log_temperature != 0);
    dialog.setChecked(kPostFx, options.add_post_fx != 0);

    fillMsaaList(dialog, facts, options.msaa);
    // The run configuration's sample count follows the stored option, even if no list entry
    // matched it.
    core::runConfig().msaaSamples = options.msaa;

    if (options.display_latest_news) {
        // Cleared before the page opens, so the news page opens once per stored true value, not on
        // every initialisation.
        options.display_latest_news = 0;
        openWebPage(redirectAddress(scoreServerAddress(), kPageLatestVersion));
    }
}

void onUnlockClicked(Dialog& dialog)
{
    core::StartupOptions& options = core::startupOptions();
    // Unlocking refills the list and moves the selection to logicalProcessorCount - 1, clamped,
    // dropping the previous choice.
    const bool unlocked = dialog.isChecked(kUnlock);
    options.unlock_cpu_cores_number = unlocked ? 1 : 0;
    fillEmitterList(dialog, unlocked ? kUnlockedEmitters : lockedEmitterCount(options));
    selectEmitterEntry(dialog, options.logicalProcessorCount - 1);
}

void onMultithreadClicked(Dialog& dialog)
{
    // Unchecking locks async off and forces sync, as initialise does; checking only re-enables
    // async, still unchecked, and disables multicore.
    if (!dialog.isChecked(kMultithread)) {
        core::startupOptions().threads_sync = 1;
        dialog.setChecked(kAsyncMode, false);
        dialog.setEnabled(kAsyncMode, false);
        dialog.setEnabled(kBuiltInMulticore, true);
    } else {
        dialog.setEnabled(kAsyncMode, true);
        dialog.setEnabled(kBuiltInMulticore, false);
    }
}

void clearQuitRequest()
{
    // Each hook is optional; an empty std::function is skipped.
    if (startupDialogHooks().clearQuitRequest)
        startupDialogHooks().clearQuitRequest();
}

void startDemo()
{
    // startDemo's bool result is ignored.
    if (startupDialogHooks().startDemo)
        startupDialogHooks().startDemo();
}

// Both the run configuration and the stored options carry the mode.
void setRunMode(core::RunMode mode)
{
    core::runConfig().runMode = mode;
    core::startupOptions().run_mode = mode;
}

void setBenchmarkLength()
{
    // Every run started from this dialog, presets included, becomes a time-based 60000 ms run.
    core::runConfig().durationMs = 60000;
    core::startupOptions().max_time = 60000;
    core::runConfig().timeBased = 1;
    core::startupOptions().time_based_benchmark = 1;
}

void applyPreset(Dialog& dialog, int width, int height, int emitters, int particles)
{
    // Overwrites nearly every option with fixed values; from the dialog only the PhysX GPU and N2O
    // boxes are read. particleCount comes from the argument, not num_total_particles.
    core::StartupOptions& options = core::startupOptions();
    core::RunConfig& config = core::runConfig();
    clearQuitRequest();
    config.width = options.width = width;
    config.height = options.height = height;
    config.fullscreen = config.reportFullscreen = options.fullscreen = 1;
    options.num_fluid_emitters = emitters;
    options.particleCount = particles;
    config.msaaSamples = options.msaa = 0;
    options.increase_graphx_workload = 1;
    options.xtreme_burning = 0;
    options.log_temperature = 0;
    options.add_post_fx = 0;
    options.threadPerScene = 0;
    options.multithreaded_physx = 1;
    options.multicore_cpu_physx = 1;
    options.threads_sync = 1;
    options.unlock_cpu_cores_number = 0;
    options.physx_cpu = dialog.isChecked(kPhysXGpu) ? 0 : 1;
    options.n2o_physx_gpu_mem = dialog.isChecked(kN2O) ? 1 : 0;
    setBenchmarkLength();
    setRunMode(core::RunMode::Benchmark);
    options.presetRun = 1;
    options.particle_type = core::ParticleType::Smiley;
}

void quit(Dialog& dialog)
{
    // Controls are written back before closeDemo, then the message loop is told to quit with code
    // 0.
    applyStartupDialogSettings(dialog);
    if (startupDialogHooks().closeDemo)
        startupDialogHooks().closeDemo();
    platform::postQuitMessage(0);
}

void onCommand(Dialog& dialog, int id, int notification)
{
    core::StartupOptions& options = core::startupOptions();
    switch (id) {
    case kResolution:
        // Only the resolution list's selection changes use the notification code; other ids ignore
        // it.
        if (notification == platform::kNotifySelectionChange)
            enableCustomSize(dialog, customSelected(dialog));
        break;
    case kUnlock:
        onUnlockClicked(dialog);
        break;
    case kMultithread:
        onMultithreadClicked(dialog);
        break;
    case kStartTest:
        applyStartupDialogSettings(dialog);
        setRunMode(core::RunMode::StabilityTest);
        startDemo();
        break;
    case kStartUserSettings:
        applyStartupDialogSettings(dialog);
        setBenchmarkLength();
        setRunMode(core::RunMode::Benchmark);
        options.particle_type = core::ParticleType::Smiley;
        startDemo();
        break;
    case kPreset1080:
        // Presets skip applyStartupDialogSettings, so the dialog's other controls are not read for
        // these runs.
        applyPreset1080(dialog);
        startDemo();
        break;
    case kPreset720:
        applyPreset720(dialog);
        startDemo();
        break;
    case kParticleCount:
        // The button label is refreshed only when the particle dialog ends with OK.
        if (showParticleCountDialog(dialog.window()) == platform::kIdOk)
            showParticleCount(dialog, options);
        break;
    case kAbout:
        showAboutDialog(nullptr);
        break;
    case kLatestVersion:
        openWebPage(redirectAddress(scoreServerAddress(), kPageLatestVersion));
        break;
    case kOnlineScores:
        openWebPage(redirectAddress(scoreServerAddress(), kPageOnlineScores));
        break;
    case kQuit:
        quit(dialog);
        break;
    default:
        break;
    }
}

} // namespace

StartupDialogHooks& startupDialogHooks()
{
    // Created on first call; hooks can be set before the dialog exists and stay for the program's
    // life.
    static StartupDialogHooks hooks;
    return hooks;
}

StartupDialogFacts gatherStartupDialogFacts()
{
    StartupDialogFacts facts;
    // physxGpuCount comes from the process values even when the information library gives no
    // instance; then the other fields keep their defaults: ids -1, version 0, no modes.
    facts.physxGpuCount = core::processValues().physxGpuCount;
    const Kestrixnm::KestrixInfo* info = Kestrixnm::KestrixInfo::getInstance();
    if (!info)
        return facts;
    // A null name leaves the name empty.
    if (const char* name = info->getPrimaryGpuName())
        facts.primaryGpuName = name;
    facts.vendorId = info->getPrimaryVendorId();
    facts.deviceId = info->getPrimaryDeviceId();
    facts.physxVersion = info->getPhysXVersion();
    for (std::uint32_t mode = 0; mode < info->getMsaaModeCount(); ++mode)
        facts.msaaModes.push_back(info->getMsaaModeSamples(mode));
    return facts;
}

Dialog* startupDialog() { return gStartupDialog; }

std::intptr_t startupDialogProc(Dialog& dialog, DialogMessage message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case DialogMessage::InitDialog: {
        // The init parameter is the StartupDialogFacts*; a null one shows defaults.
        const auto* facts = reinterpret_cast<const StartupDialogFacts*>(lParam);
        initialise(dialog, facts ? *facts : StartupDialogFacts {});
        return 1;
    }
    case DialogMessage::Command:
        // Low word of wParam is the control id, high word the notification code.
        onCommand(dialog, platform::lowWord(wParam) & 0xFFFF, platform::highWord(wParam) & 0xFFFF);
        return 1;
    case DialogMessage::Close:
        // The close box takes the same path as the Quit button.
        quit(dialog);
        return 1;
    case DialogMessage::Destroy:
        if (gStartupDialog == &dialog)
            gStartupDialog = nullptr;
        return 1;
    default:
        return 0;
    }
}

void applyStartupDialogSettings(Dialog& dialog)
{
    core::StartupOptions& options = core::startupOptions();
    core::RunConfig& config = core::runConfig();
    clearQuitRequest();
    const bool fullscreen = dialog.isChecked(kFullscreen);
    config.fullscreen = config.reportFullscreen = options.fullscreen = fullscreen ? 1 : 0;

    options.increase_graphx_workload = dialog.isChecked(kMoreGraphicsLoad);
    options.n2o_physx_gpu_mem = dialog.isChecked(kN2O);
    options.xtreme_burning = 0;
    options.log_temperature = dialog.isChecked(kLogTemperature);
    options.add_post_fx = dialog.isChecked(kPostFx);
    options.multicore_cpu_physx = dialog.isChecked(kBuiltInMulticore);
    options.multithreaded_physx = dialog.isChecked(kMultithread);
    // threadPerScene is 1 for runs from the dialog's settings and 0 for presets.
    options.threadPerScene = 1;
    // The async box holds the opposite of threads_sync, and physx_cpu the opposite of the GPU box.
    options.threads_sync = !dialog.isChecked(kAsyncMode);
    options.unlock_cpu_cores_number = dialog.isChecked(kUnlock);
    options.physx_cpu = !dialog.isChecked(kPhysXGpu);

    const int emitters = std::atoi(dialog.listEntry(kEmitters, dialog.listSelection(kEmitters)).c_str());
    // A parse giving 0 or less keeps the stored emitter count.
    if (emitters > 0)
        options.num_fluid_emitters = emitters;

    int width = 0, height = 0;
    if (customSelected(dialog)) {
        width = std::atoi(dialog.text(kCustomWidth).c_str());
        height = std::atoi(dialog.text(kCustomHeight).c_str());
    } else if (std::sscanf(dialog.listEntry(kResolution, dialog.listSelection(kResolution)).c_str(), "%dx%d", &width, &height) != 2) {
        width = height = 0;
    }
    if (width <= 0)
        width = 1024;
    if (height <= 0)
        height = 768;
    config.width = options.width = width;
    config.height = options.height = height;

    const int msaaSelection = dialog.listSelection(kMsaa);
    // Index 0 is NONE and gives 0; otherwise atoi reads the number before "X", so "8X MSAA" gives
    // 8.
    const int samples = msaaSelection > 0 ? std::atoi(dialog.listEntry(kMsaa, msaaSelection).c_str()) : 0;
    config.msaaSamples = options.msaa = samples;

    setBenchmarkLength();
    options.presetRun = 0;
    // The run's count is the total edited in the particle-count dialog.
    options.particleCount = options.num_total_particles;
}

// 1920x1080 with 7 emitters and 60000 particles.
void applyPreset1080(Dialog& dialog) { applyPreset(dialog, 1920, 1080, 7, 60000); }

// 1280x720 with 3 emitters and 30000 particles.
void applyPreset720(Dialog& dialog) { applyPreset(dialog, 1280, 720, 3, 30000); }

const std::vector<std::string>& resolutionEntries()
{
    // Built once; index 0 must stay "Custom", and the "WxH" form is what both the list fill and
    // the read-back parse.
    static const std::vector<std::string> entries = {
        "Custom",
        "",
        "-------- [ 16/10 ]-",
        "640x400",
        "960x600",
        "1024x640",
        "1280x800",
        "1440x900",
        "1680x1050",
        "1920x1200",
        "2304x1440",
        "2560x1600",
        "3840x2400",
        "5120x3200",
        "7680x4800",
        "",
        "-------- [ 16/9 ]-",
        "640x360",
        "960x540",
        "1024x576",
        "1280x720",
        "1366x768",
        "1600x900",
        "1920x1080",
        "2048x1152",
        "2560x1440",
        "3840x2160",
        "4096x2304",
        "7680x4320",
        "",
        "-------- [ 4/3 ]-",
        "400x300",
        "512x384",
        "640x480",
        "800x600",
        "1024x768",
        "1280x960",
        "1280x1024",
        "1600x1200",
        "1920x1440",
        "2048x1536",
        "2560x1920",
        "2800x2100",
        "3200x2400",
        "4096x3072",
        "6400x4800",
    };
    return entries;
}

} // namespace dialogs
