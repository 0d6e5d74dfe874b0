// The start-up dialog's procedure driven through the dialog framework
// without a display: the lists, the initial state for various machines and
// settings, the read-back, the presets and the commands.
#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/startup_dialog.h"
#include "platform/dialog.h"

#include <gtest/gtest.h>

using namespace dialogs::startup_ids;
using platform::Dialog;

namespace {

// Each test starts from the defaults for 4 processors, a fresh RunConfig and fake machine facts.
// Hooks count starts, closes and quit-request clears instead of running anything, and TearDown
// resets them again.
class StartupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::showDialogsHeadless(nullptr);
        core::setDefaultOptions(core::startupOptions(), 4);
        // Latest-news display is switched off here and after every defaults reset in the loops
        // below.
        core::startupOptions().display_latest_news = 0;
        // RunConfig is shared, and applyStartupDialogSettings and the start buttons write into it,
        // so it is cleared per test.
        core::runConfig() = core::RunConfig {};
        facts.primaryGpuName = "Test GPU";
        facts.vendorId = 0x10DE;
        facts.deviceId = 0x0A2B;
        // Five modes are offered; the dialog lists only those of 16 samples or fewer, so 32 checks
        // the cut.
        facts.msaaModes = {2, 4, 8, 16, 32};
        // Hooks are reset before the counting ones are installed, so nothing from an earlier test
        // survives; startDemo reports success.
        dialogs::startupDialogHooks() = dialogs::StartupDialogHooks {};
        dialogs::startupDialogHooks().startDemo = [this] {
            ++starts;
            return true;
        };
        dialogs::startupDialogHooks().closeDemo = [this] { ++closes; };
        dialogs::startupDialogHooks().clearQuitRequest = [this] { ++quitClears; };
    }
    void TearDown() override
    {
        // dialog may already be nullptr here when a test destroyed its own dialog.
        platform::destroyDialog(dialog);
        dialogs::startupDialogHooks() = dialogs::StartupDialogHooks {};
    }
    Dialog& open()
    {
        // facts goes in as the creation parameter, from which startupDialogProc fills the renderer
        // line, the PhysX line and the MSAA list.
        dialog = platform::createDialog(
            dialogs::startupDialogTemplate(), dialogs::startupDialogProc, nullptr, reinterpret_cast<std::intptr_t>(&facts));
        return *dialog;
    }
    std::vector<std::string> emitterEntries()
    {
        std::vector<std::string> entries;
        for (int i = 0; i < dialog->listCount(kEmitters); ++i)
            entries.push_back(dialog->listEntry(kEmitters, i));
        return entries;
    }
    dialogs::StartupDialogFacts facts;
    Dialog* dialog = nullptr;
    // These are bumped only by the hooks installed in SetUp.
    int starts = 0, closes = 0, quitClears = 0;
};

TEST_F(StartupDialog, ResolutionListHasItsFortySixEntries)
{
    // The 46 entries are Custom plus three groups, each a blank line, a header and its sizes:
    // 16/10 at 3 to 14 (12), 16/9 at 17 to 28 (12) and 4/3 at 31 to 45 (15), giving 1 + 6 + 39 =
    // 46.
    const auto& entries = dialogs::resolutionEntries();
    ASSERT_EQ(entries.size(), 46u);
    EXPECT_EQ(entries[0], "Custom");
    EXPECT_EQ(entries[1], "");
    EXPECT_EQ(entries[2], "-------- [ 16/10 ]-");
    EXPECT_EQ(entries[3], "640x400");
    EXPECT_EQ(entries[14], "7680x4800");
    EXPECT_EQ(entries[15], "");
    EXPECT_EQ(entries[16], "-------- [ 16/9 ]-");
    EXPECT_EQ(entries[17], "640x360");
    EXPECT_EQ(entries[28], "7680x4320");
    EXPECT_EQ(entries[29], "");
    EXPECT_EQ(entries[30], "-------- [ 4/3 ]-");
    EXPECT_EQ(entries[31], "400x300");
    EXPECT_EQ(entries[45], "6400x4800");
}

TEST_F(StartupDialog, ShowsTheMachineAndTheSettings)
{
    // 1920x1080 is in the list, so it is selected and both custom boxes start disabled.
    core::startupOptions().width = 1920;
    core::startupOptions().height = 1080;
    core::startupOptions().msaa = 4;
    Dialog& d = open();
    EXPECT_EQ(d.caption(), "Pelkora Cascadium 1.4.0 - PhysX benchmark");
    EXPECT_EQ(d.text(kPrimaryRenderer), "Primary renderer: Test GPU (10DE-0A2B)");
    EXPECT_EQ(d.text(kPhysXLine), "PhysX version: N/A - PhysX CPU only.");
    EXPECT_EQ(d.text(kBuildLine), "Build:[Nov  8 2011@09:23:51]");
    EXPECT_EQ(d.listEntry(kResolution, d.listSelection(kResolution)), "1920x1080");
    EXPECT_FALSE(d.isEnabled(kCustomWidth));
    EXPECT_FALSE(d.isEnabled(kCustomX));
    // NONE and the modes of 16 samples or fewer.
    ASSERT_EQ(d.listCount(kMsaa), 5);
    EXPECT_EQ(d.listEntry(kMsaa, 0), "NONE");
    EXPECT_EQ(d.listEntry(kMsaa, 4), "16X MSAA");
    EXPECT_EQ(d.listEntry(kMsaa, d.listSelection(kMsaa)), "4X MSAA");
    // The particle button's caption shows num_total_particles, and opening the dialog sets
    // use_particle_count to 1.
    EXPECT_EQ(d.text(kParticleCount), "Change particle count: " + std::to_string(core::startupOptions().num_total_particles));
    EXPECT_EQ(core::startupOptions().use_particle_count, 1);
    // While the dialog is open, startupDialog() returns it; after Quit or Close it returns
    // nullptr.
    EXPECT_EQ(dialogs::startupDialog(), &d);
}

TEST_F(StartupDialog, PhysXVersionAndHardwareLine)
{
    // With a version number and one physics GPU, the line reports hardware, and the GPU and N2O
    // boxes are enabled.
    facts.physxVersion = 90812;
    facts.physxGpuCount = 1;
    Dialog& d = open();
    EXPECT_EQ(d.text(kPhysXLine), "PhysX version: 90812 - PhysX hardware detected.");
    EXPECT_TRUE(d.isEnabled(kPhysXGpu));
    EXPECT_TRUE(d.isEnabled(kN2O));
}

TEST_F(StartupDialog, OneLogicalProcessor)
{
    // With one processor, the multithread and async boxes end up unchecked and disabled even
    // though multithreaded_physx asks for 1, and the emitter list holds only "1".
    core::setDefaultOptions(core::startupOptions(), 1);
    core::startupOptions().multithreaded_physx = 1;
    core::startupOptions().threads_sync = 0;
    Dialog& d = open();
    EXPECT_FALSE(d.isChecked(kMultithread));
    EXPECT_FALSE(d.isEnabled(kMultithread));
    EXPECT_FALSE(d.isChecked(kAsyncMode));
    EXPECT_FALSE(d.isEnabled(kAsyncMode));
    EXPECT_EQ(emitterEntries(), std::vector<std::string>({"1"}));
    EXPECT_EQ(d.listSelection(kEmitters), 0);
}

TEST_F(StartupDialog, EmitterListFollowsTheProcessorsAndTheUnlock)
{
    // Locked, the list has one entry fewer than the processors, with 1 at least: 4 gives 3, and 2
    // gives 1. Unlocked, it has 31. A count above the list selects the last entry, as 8 and 4
    // select "3" with 4 processors.
    const struct {
        int processors;
        bool unlocked;
        int emitters;
        int entries;
        const char* selected;
    } cases[] = {
        {4, false, 8, 3, "3"}, // more than the list offers
        {4, false, 2, 3, "2"},
        {4, false, 4, 3, "3"},
        {8, true, 20, 31, "20"},
        {8, true, 31, 31, "7"}, // at the unlocked limit: the processors' entry
        {2, false, 1, 1, "1"},
    };
    for (const auto& c : cases) {
        core::setDefaultOptions(core::startupOptions(), c.processors);
        core::startupOptions().display_latest_news = 0;
        core::startupOptions().unlock_cpu_cores_number = c.unlocked;
        core::startupOptions().num_fluid_emitters = c.emitters;
        Dialog& d = open();
        EXPECT_EQ(d.listCount(kEmitters), c.entries) << c.processors << " " << c.emitters;
        EXPECT_EQ(d.listEntry(kEmitters, d.listSelection(kEmitters)), c.selected) << c.processors << " " << c.emitters;
        // The dialog is destroyed so that each case opens a fresh one from the options it has just
        // set.
        platform::destroyDialog(dialog);
        dialog = nullptr;
    }
}

TEST_F(StartupDialog, UnlockRefillsTheEmitterList)
{
    Dialog& d = open();
    // Unlocking sets the option, refills the list to 31 and keeps the selected entry at "3" rather
    // than re-selecting from the option's 4.
    pressControl(d, kUnlock);
    EXPECT_EQ(core::startupOptions().unlock_cpu_cores_number, 1);
    EXPECT_EQ(d.listCount(kEmitters), 31);
    EXPECT_EQ(d.listEntry(kEmitters, d.listSelection(kEmitters)), "3");
    pressControl(d, kUnlock);
    EXPECT_EQ(core::startupOptions().unlock_cpu_cores_number, 0);
    EXPECT_EQ(d.listCount(kEmitters), 3);
}

// With multithreading on, async is offered and built-in multicore is not; turning multithreading
// off clears and disables async and offers built-in multicore instead.
TEST_F(StartupDialog, MultithreadGovernsAsyncAndBuiltInMulticore)
{
    core::startupOptions().multithreaded_physx = 1;
    Dialog& d = open();
    EXPECT_TRUE(d.isEnabled(kAsyncMode));
    EXPECT_FALSE(d.isEnabled(kBuiltInMulticore));
    pressControl(d, kAsyncMode);
    EXPECT_TRUE(d.isChecked(kAsyncMode));
    pressControl(d, kMultithread); // off
    EXPECT_FALSE(d.isChecked(kAsyncMode));
    EXPECT_FALSE(d.isEnabled(kAsyncMode));
    EXPECT_TRUE(d.isEnabled(kBuiltInMulticore));
    // threads_sync reads 1 once async has been cleared by turning multithreading off.
    EXPECT_EQ(core::startupOptions().threads_sync, 1);
    pressControl(d, kMultithread); // on
    EXPECT_TRUE(d.isEnabled(kAsyncMode));
    EXPECT_FALSE(d.isEnabled(kBuiltInMulticore));
}

TEST_F(StartupDialog, SizeOutsideTheListSelectsCustom)
{
    // 1000x700 is not in the list, so Custom (entry 0) is selected, the boxes are filled and
    // enabled, and applying the settings reads them back.
    core::startupOptions().width = 1000;
    core::startupOptions().height = 700;
    Dialog& d = open();
    EXPECT_EQ(d.listSelection(kResolution), 0);
    EXPECT_TRUE(d.isEnabled(kCustomWidth));
    EXPECT_TRUE(d.isEnabled(kCustomHeight));
    EXPECT_EQ(d.text(kCustomWidth), "1000");
    EXPECT_EQ(d.text(kCustomHeight), "700");
    dialogs::applyStartupDialogSettings(d);
    EXPECT_EQ(core::runConfig().width, 1000);
    EXPECT_EQ(core::runConfig().height, 700);
}

TEST_F(StartupDialog, SizesReadBack)
{
    // Each box falls back to 1024 or 768 on its own when it is empty or not above zero: "0" gives
    // 1024, while "5" is kept. Blank and header entries also give 1024x768, entry 23 is 1920x1080
    // and entry 45 is the last 4/3 size.
    const struct {
        int entry;
        const char* width;
        const char* height;
        int expectedWidth;
        int expectedHeight;
    } cases[] = {
        {0, "", "", 1024, 768}, // Custom with empty boxes
        {0, "0", "5", 1024, 5},
        {0, "1000", "", 1000, 768},
        {1, "", "", 1024, 768}, // empty entry
        {2, "", "", 1024, 768}, // separator
        {23, "", "", 1920, 1080},
        {45, "", "", 6400, 4800},
    };
    Dialog& d = open();
    for (const auto& c : cases) {
        // Only Custom (entry 0) enables the boxes; text typed into them here is read back only in
        // the Custom cases.
        chooseListEntry(d, kResolution, c.entry);
        EXPECT_EQ(d.isEnabled(kCustomWidth), c.entry == 0);
        typeText(d, kCustomWidth, c.width);
        typeText(d, kCustomHeight, c.height);
        dialogs::applyStartupDialogSettings(d);
        EXPECT_EQ(core::runConfig().width, c.expectedWidth) << c.entry;
        EXPECT_EQ(core::runConfig().height, c.expectedHeight) << c.entry;
        // The chosen size is written both to the run configuration and back into the options.
        EXPECT_EQ(core::startupOptions().width, c.expectedWidth);
        EXPECT_EQ(core::startupOptions().height, c.expectedHeight);
    }
}

TEST_F(StartupDialog, SettingsReadBack)
{
    Dialog& d = open();
    // Each press toggles a box from off. MSAA entry 3 is 8X, after NONE, 2X and 4X, and emitter
    // entry 1 is "2".
    pressControl(d, kFullscreen);
    pressControl(d, kPostFx);
    pressControl(d, kLogTemperature);
    chooseListEntry(d, kMsaa, 3);
    chooseListEntry(d, kEmitters, 1);
    dialogs::applyStartupDialogSettings(d);
    const core::StartupOptions& o = core::startupOptions();
    EXPECT_EQ(o.fullscreen, 1);
    EXPECT_EQ(core::runConfig().fullscreen, 1);
    EXPECT_EQ(core::runConfig().reportFullscreen, 1);
    EXPECT_EQ(o.add_post_fx, 1);
    EXPECT_EQ(o.log_temperature, 1);
    EXPECT_EQ(o.msaa, 8);
    EXPECT_EQ(core::runConfig().msaaSamples, 8);
    EXPECT_EQ(o.num_fluid_emitters, 2);
    // Applying also sets threadPerScene 1, presetRun 0 and the default max_time, copies
    // num_total_particles into particleCount, and calls clearQuitRequest exactly once.
    EXPECT_EQ(o.threadPerScene, 1);
    EXPECT_EQ(o.presetRun, 0);
    EXPECT_EQ(o.max_time, 60000);
    EXPECT_EQ(o.particleCount, o.num_total_particles);
    EXPECT_EQ(quitClears, 1);
}

TEST_F(StartupDialog, NoPhysicsGpuMeansCpuPhysicsOnEveryStart)
{
    // Without a physics GPU in facts, the GPU and N2O boxes open unchecked and disabled even
    // though the options ask for them.
    core::startupOptions().physx_cpu = 0;
    core::startupOptions().n2o_physx_gpu_mem = 1;
    Dialog& d = open();
    EXPECT_FALSE(d.isChecked(kPhysXGpu));
    EXPECT_FALSE(d.isEnabled(kPhysXGpu));
    EXPECT_FALSE(d.isChecked(kN2O));
    EXPECT_FALSE(d.isEnabled(kN2O));
    for (const int start : {kStartTest, kStartUserSettings, kPreset1080, kPreset720}) {
        // The option is reset before each press so that each of the four start buttons is shown to
        // force CPU physics itself and to clear the N2O memory option before calling startDemo.
        core::startupOptions().physx_cpu = 0;
        pressControl(d, start);
        EXPECT_EQ(core::startupOptions().physx_cpu, 1) << start;
        EXPECT_EQ(core::startupOptions().n2o_physx_gpu_mem, 0) << start;
    }
    EXPECT_EQ(starts, 4);
}

// The presets ignore the controls: with fullscreen unchecked and post effects toggled on, they
// still give full screen, a fixed size, emitter and particle counts, no MSAA, no post effects, the
// benchmark mode and a 60000 ms run.
TEST_F(StartupDialog, PresetsWhateverTheControlsSay)
{
    const struct {
        int button;
        int width, height, emitters, particles;
    } cases[] = {{kPreset1080, 1920, 1080, 7, 60000}, {kPreset720, 1280, 720, 3, 30000}};
    for (const auto& c : cases) {
        Dialog& d = open();
        ASSERT_FALSE(d.isChecked(kFullscreen));
        pressControl(d, kPostFx);
        pressControl(d, c.button);
        const core::StartupOptions& o = core::startupOptions();
        const core::RunConfig& r = core::runConfig();
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(r.fullscreen, 1) << "full screen whatever the box says";
        EXPECT_EQ(r.reportFullscreen, 1);
        EXPECT_EQ(o.fullscreen, 1);
        EXPECT_EQ(o.num_fluid_emitters, c.emitters);
        EXPECT_EQ(o.particleCount, c.particles);
        EXPECT_EQ(o.msaa, 0);
        EXPECT_EQ(o.increase_graphx_workload, 1);
        EXPECT_EQ(o.add_post_fx, 0);
        EXPECT_EQ(o.threadPerScene, 0);
        EXPECT_EQ(o.multithreaded_physx, 1);
        EXPECT_EQ(o.multicore_cpu_physx, 1);
        EXPECT_EQ(o.threads_sync, 1);
        EXPECT_EQ(r.runMode, core::RunMode::Benchmark);
        EXPECT_EQ(o.run_mode, core::RunMode::Benchmark);
        EXPECT_EQ(o.presetRun, 1);
        EXPECT_EQ(o.particle_type, core::ParticleType::Smiley);
        EXPECT_EQ(r.durationMs, 60000u);
        // The preset wrote into the shared options, so defaults are restored before the next case
        // opens its dialog from them.
        platform::destroyDialog(dialog);
        dialog = nullptr;
        core::setDefaultOptions(core::startupOptions(), 4);
        core::startupOptions().display_latest_news = 0;
    }
    EXPECT_EQ(starts, 2);
}

TEST_F(StartupDialog, StartsSetTheRunMode)
{
    Dialog& d = open();
    // The test button selects the stability test, the user-settings button selects the benchmark,
    // and each start calls startDemo once.
    pressControl(d, kStartTest);
    EXPECT_EQ(core::runConfig().runMode, core::RunMode::StabilityTest);
    EXPECT_EQ(core::startupOptions().run_mode, core::RunMode::StabilityTest);
    pressControl(d, kStartUserSettings);
    EXPECT_EQ(core::runConfig().runMode, core::RunMode::Benchmark);
    EXPECT_EQ(core::startupOptions().particle_type, core::ParticleType::Smiley);
    EXPECT_EQ(starts, 2);
    // Enter is the stability test's start; a disabled start button ignores it.
    d.setFocus(kFullscreen);
    platform::pressDialogKey(d, 0x0D);
    EXPECT_EQ(starts, 3);
    d.setEnabled(kStartTest, false);
    platform::pressDialogKey(d, 0x0D);
    EXPECT_EQ(starts, 3);
}

TEST_F(StartupDialog, QuitAndCloseApplyTheSettingsAndEndTheRun)
{
    // Both the Close message and the Quit button apply the settings, so the toggled post effect is
    // stored, and both call closeDemo. After both rounds no startup dialog remains.
    for (const bool viaClose : {false, true}) {
        Dialog& d = open();
        pressControl(d, kPostFx);
        if (viaClose)
            d.send(platform::DialogMessage::Close);
        else
            pressControl(d, kQuit);
        EXPECT_EQ(core::startupOptions().add_post_fx, 1);
        platform::destroyDialog(dialog);
        dialog = nullptr;
        // Reset so that the second round starts again from off.
        core::startupOptions().add_post_fx = 0;
    }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(dialogs::startupDialog(), nullptr);
}

TEST_F(StartupDialog, ParticleCountDialogOwnedByTheStartupDialog)
{
    Dialog& d = open();
    // The callback scripts the particle-count dialog that the button opens from inside the startup
    // dialog. After OK, the count is stored and the button caption is refreshed.
    platform::showDialogsHeadless([](Dialog& count) {
        platform::typeText(count, dialogs::kParticleCountEdit, "50000");
        platform::pressControl(count, platform::kIdOk);
    });
    pressControl(d, kParticleCount);
    EXPECT_EQ(core::startupOptions().num_total_particles, 50000);
    EXPECT_EQ(d.text(kParticleCount), "Change particle count: 50000");
    // The callback is cleared so later dialogs are not scripted by it.
    platform::showDialogsHeadless(nullptr);
}

} // namespace
