// The results dialog driven without a display: its lines for a preset run
// and a run with the user's settings, colours, enable rules, the e-mail kept
// in the settings, and a submission to a stand-in score server.
#include "core/process_state.h"
#include "core/run_stats.h"
#include "core/startup_options.h"
#include "physics/physics_world.h"
#include "platform/dialog.h"
#include "results/results_dialog.h"
#include "results/results_resources.h"
#include "results/score_record.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace {

using namespace results::results_ids;

// The dialog reads process-wide options, run config, run stats, system summary and physics status,
// so each test sets all of them to known values here. TearDown clears the headless hook, so later
// tests never have their dialogs driven by an old lambda.
class ResultsDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Defaults are applied first and only the fields the tests check are overridden
        // afterwards.
        core::setDefaultOptions(core::startupOptions(), 4);
        core::StartupOptions& o = core::startupOptions();
        o.num_fluid_emitters = 7;
        o.particleCount = 60000;
        core::RunConfig& c = core::runConfig();
        c = core::RunConfig {};
        c.width = 1920;
        c.height = 1080;
        c.reportFullscreen = 1;
        c.durationMs = 60000;
        core::RunStats& s = core::runStats();
        s.globalScore = 1234;
        s.finalAvgFps = 56;
        s.finalMinFps = 10;
        s.finalMaxFps = 90;
        s.physxScore = 12.9f;
        s.graphicsScore = 56.7f;
        s.finalAvgSps = 34;
        s.avgFps = 78;
        // Shown dialogs clear runFinished, so every later show in a test sets it again.
        s.runFinished = true;
        core::SystemSummary& summary = core::systemSummary();
        summary = core::SystemSummary {};
        summary.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
        summary.drivers = "Mesa 22.3.6";
        summary.cpu = "Test CPU";
        summary.cpuSpeed = "3400 MHz";
        summary.memory = "16384 MB";
        summary.os = "Debian GNU/Linux 12";
        summary.gpuCount = 2;
        physics::physicsStatus().sceneOnHardware = false;
    }
    void TearDown() override { platform::showDialogsHeadless(nullptr); }

    // Shows the dialog once with the driver; returns the dialog's result.
    std::intptr_t show(const std::function<void(platform::Dialog&)>& driver)
    {
        // -2 marks a dialog the driver never ran on, or one that had not ended when the driver
        // returned.
        std::intptr_t result = -2;
        platform::showDialogsHeadless([&](platform::Dialog& d) {
            driver(d);
            result = d.ended() ? d.result() : -2;
        });
        // The size passed here reaches the submission as 1904x1056, not the 1920x1080 of the run
        // config.
        results::showResultsDialog(nullptr, results::ResultsRun {1904, 1056});
        return result;
    }
};

TEST_F(ResultsDialogTest, PresetRunShowsFrameScoreAndFpsExtremes)
{
    core::startupOptions().presetRun = 1;
    show([](platform::Dialog& d) {
        EXPECT_EQ(d.caption(), "Pelkora Cascadium v1.4.0 - PhysX benchmark");
        // sceneOnHardware is false, so the preset score line names CPU PhysX.
        EXPECT_EQ(d.text(kScoreLine), "SCORE: 1234 points, 56 FPS (CPU PhysX)");
        EXPECT_EQ(d.text(kRatesLine), "Duration: 60000 ms - FPS: min: 10, max:90");
        for (const int id : {kSubmit, kNickname, kEmail, kPassword, kEmailLabel, kPasswordLabel, kLoginGroup, kSubmitGroup})
            EXPECT_TRUE(d.isEnabled(id)) << id;
    });
    // Showing the dialog consumes the finished run.
    EXPECT_FALSE(core::runStats().runFinished);
}

TEST_F(ResultsDialogTest, UserSettingsRunShowsGlobalScoreAndCannotSubmit)
{
    core::startupOptions().presetRun = 0;
    physics::physicsStatus().sceneOnHardware = true;
    show([](platform::Dialog& d) {
        EXPECT_EQ(d.text(kScoreLine), "Global SCORE: 1234 points (60000 ms) - GPU PhysX");
        // The scores 12.9 and 56.7 appear as 12 and 56, so they are truncated, not rounded.
        EXPECT_EQ(d.text(kRatesLine), "PhysX: 12 (34 SPS) - GraphX: 56 (78 FPS)");
        for (const int id : {kSubmit, kNickname, kEmail, kPassword, kEmailLabel, kPasswordLabel, kLoginGroup})
            EXPECT_FALSE(d.isEnabled(id)) << id;
        EXPECT_TRUE(d.isEnabled(kSubmitGroup));
        EXPECT_TRUE(d.isEnabled(kClose));
    });
}

TEST_F(ResultsDialogTest, RunAndSystemLines)
{
    const struct {
        int emitters;
        const char* line;
    } cases[] = {{1, "1 emitter - Particles: 60000"}, {0, "0 emitter - Particles: 60000"}, {3, "3 emitters - Particles: 60000"}};
    for (const auto& c : cases) {
        core::startupOptions().num_fluid_emitters = c.emitters;
        core::runStats().runFinished = true;
        show([&](platform::Dialog& d) { EXPECT_EQ(d.text(kEmittersLine), c.line); });
    }
    core::StartupOptions& o = core::startupOptions();
    o.multithreaded_physx = 1;
    o.threads_sync = 0;
    o.multicore_cpu_physx = 0;
    o.add_post_fx = 1;
    core::systemSummary().msaaSamples = 4;
    core::runStats().runFinished = true;
    show([](platform::Dialog& d) {
        EXPECT_EQ(d.text(kThreadingLine), "Multithreaded:ON (async:ON), CPU multicore:OFF");
        EXPECT_EQ(d.text(kDisplayLine), "1920x1080(FS) - MSAA:4X - PostFX:ON");
        EXPECT_EQ(d.text(kRenderer), "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_EQ(d.text(kDrivers), "Mesa 22.3.6");
        EXPECT_EQ(d.text(kCpu), "Test CPU");
        EXPECT_EQ(d.text(kCpuSpeed), "3400 MHz");
        EXPECT_EQ(d.text(kMemory), "16384 MB");
        EXPECT_EQ(d.text(kOs), "Debian GNU/Linux 12");
        EXPECT_EQ(d.text(kPhysXVersion), "0");
        EXPECT_EQ(d.text(kGpuCount), "2 GPU(s)");
        EXPECT_EQ(d.text(kBuildLine), "Build: [Nov  8 2011 @ 09:23:49]");
        EXPECT_EQ(d.text(kSiteLink), "[Cascadium Scores]");
    });
}

TEST_F(ResultsDialogTest, Colours)
{
    const struct {
        int id;
        bool handled;
        std::uint32_t text;
        bool filled;
    } cases[] = {
        {kScoreLine, true, 0xFF0000, false},
        {kRatesLine, true, 0x3C3CB4, false},
        {kEmittersLine, true, 0x3C3CB4, false},
        {kRenderer, true, 0x3C3CB4, false},
        {kOs, true, 0x3C3CB4, false},
        {kClocks, true, 0x3C3CB4, false},
        {kPhysXVersion, true, 0x3C3CB4, false},
        {kGpuCount, true, 0x3C3CB4, false},
        {kThreadingLine, true, 0x3C3CB4, false},
        {kSystemInfoGroup, true, 0xFF0000, true},
        {kNickname, false, 0, false},
        {kBuildLine, false, 0, false},
    };
    // Each control is sent ColorStatic with the StaticColours to fill in and the control as the
    // second argument. A non-zero reply means the dialog set the colours. Unhandled controls such
    // as the nickname and build line leave the colours at zero. Only the system-info group also
    // gets a filled background.
    show([&](platform::Dialog& d) {
        for (const auto& c : cases) {
            platform::StaticColours colours;
            const std::intptr_t handled = d.send(platform::DialogMessage::ColorStatic, reinterpret_cast<std::uintptr_t>(&colours),
                reinterpret_cast<std::intptr_t>(d.control(c.id)));
            EXPECT_EQ(handled != 0, c.handled) << c.id;
            EXPECT_EQ(colours.text, c.text) << c.id;
            EXPECT_EQ(colours.filled, c.filled) << c.id;
            if (c.filled) {
                EXPECT_EQ(colours.background, 0xC8C8C8u);
            }
        }
    });
}

// The first show types an over-long e-mail and closes with OK. The setting then keeps only the
// first 31 characters. The second show pre-fills that e-mail but not the password. Clearing the
// box and closing through the window's close message returns 0 and leaves the stored e-mail
// unchanged.
TEST_F(ResultsDialogTest, TypedEmailIsKeptAndShownAgain)
{
    core::startupOptions().presetRun = 1;
    EXPECT_EQ(show([](platform::Dialog& d) {
        EXPECT_EQ(d.text(kEmail), "");
        platform::typeText(d, kEmail, "someone@example.org-and-more-than-31-characters");
        platform::typeText(d, kPassword, "hunter2");
        platform::pressControl(d, kClose);
    }),
        platform::kIdOk);
    EXPECT_EQ(core::startupOptions().submit_score_user_email, "someone@example.org-and-more-th");
    core::runStats().runFinished = true;
    // The window's close box ends it with 0; an empty box keeps the setting.
    EXPECT_EQ(show([](platform::Dialog& d) {
        EXPECT_EQ(d.text(kEmail), "someone@example.org-and-more-th");
        EXPECT_EQ(d.text(kPassword), "");
        d.setText(kEmail, "");
        d.send(platform::DialogMessage::Close);
    }),
        0);
    EXPECT_EQ(core::startupOptions().submit_score_user_email, "someone@example.org-and-more-th");
}

TEST_F(ResultsDialogTest, ShownOnlyAfterAFinishedBenchmarkWithDisplayScore)
{
    const struct {
        core::RunMode mode;
        bool finished;
        int displayScore;
        bool shown;
    } cases[] = {{core::RunMode::Benchmark, true, 1, true}, {core::RunMode::Benchmark, false, 1, false},
        {core::RunMode::StabilityTest, true, 1, false}, {core::RunMode::Benchmark, true, 0, false}};
    for (const auto& c : cases) {
        core::runConfig().runMode = c.mode;
        core::runStats().runFinished = c.finished;
        core::startupOptions().display_score = c.displayScore;
        bool shown = false;
        show([&](platform::Dialog&) { shown = true; });
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(core::runStats().runFinished);
    }
}

TEST(ResultsClocksLine, OtherVendorsUseTheSensorToolsClocks)
{
    core::SystemSummary summary;
    // With a null first argument the clocks come from the summary's sensor-tool values. Both core
    // and memory must be non-zero, and fractions are truncated, so 1500.7 becomes 1500.
    results::ResultsClocks clocks = results::readResultsClocks(nullptr, summary);
    EXPECT_EQ(clocks.text, "data not available");
    EXPECT_EQ(clocks.core + clocks.memory + clocks.shader, 0);
    summary.gpuzCoreClock = 1500.7f;
    summary.gpuzMemoryClock = 900.2f;
    clocks = results::readResultsClocks(nullptr, summary);
    EXPECT_EQ(clocks.text, "core:1500MHz - mem:900MHz");
    EXPECT_EQ(clocks.core, 1500);
    EXPECT_EQ(clocks.memory, 900);
    summary.gpuzMemoryClock = 0.0f;
    EXPECT_EQ(results::readResultsClocks(nullptr, summary).text, "data not available");
}

// A score server stand-in on loopback answering with the given body.
class StandInServer {
public:
    explicit StandInServer(std::string answer)
    {
        server_.Get(results::kSubmitPath, [this, answer](const httplib::Request& rq, httplib::Response& rs) {
            record_ = results::decodeSubmission(rq.get_param_value("d")).value_or("");
            rs.set_content(answer, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StandInServer()
    {
        server_.stop();
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> fields() const { return results::splitRecord(record_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::string record_;
};

TEST_F(ResultsDialogTest, SubmitSendsTheRunAndDisablesItselfOnSuccess)
{
    StandInServer server("[42]");
    core::startupOptions().score_server = server.address();
    core::startupOptions().presetRun = 1;
    show([](platform::Dialog& d) {
        platform::typeText(d, kNickname, "pi|pe_r");
        platform::typeText(d, kEmail, "me@example.org");
        platform::typeText(d, kPassword, "s3cret");
        platform::pressControl(d, kSubmit);
        // Submit is disabled as soon as it is pressed, before the answer arrives.
        EXPECT_FALSE(d.isEnabled(kSubmit)) << "Submit stays usable while the request runs";
        results::awaitScoreSubmission();
        // The answer "[42]" counts as success, so Submit stays disabled.
        EXPECT_FALSE(d.isEnabled(kSubmit));
        platform::pressControl(d, kClose);
    });
    const std::vector<std::string> fields = server.fields();
    ASSERT_EQ(fields.size(), 36u);
    EXPECT_EQ(fields[0], "1234");
    EXPECT_EQ(fields[3] + "x" + fields[4], "1904x1056");
    // The nickname typed as "pi|pe_r" arrives as "piper", with the bar and underscore removed.
    EXPECT_EQ(fields[11], "piper");
    EXPECT_EQ(fields[20], "0_0_0");
    // Field 21 starts with the global score, the truncated PhysX and GraphX scores, the duration
    // and the emitter count.
    EXPECT_EQ(fields[21].substr(0, 22), "1234_12_56_60000_7_1_0");
    EXPECT_EQ(fields[34], "me@example.org");
    EXPECT_EQ(fields[35], "s3cret");
    EXPECT_EQ(core::startupOptions().submit_score_user_email, "me@example.org");
}

// An answer without a bracketed id counts as a failure and re-enables Submit. Empty nickname,
// e-mail and password are sent as Anonymous, NULL and NULL.
TEST_F(ResultsDialogTest, FailedSubmitCanBeTriedAgain)
{
    StandInServer server("no id here");
    core::startupOptions().score_server = server.address();
    core::startupOptions().presetRun = 1;
    show([](platform::Dialog& d) {
        platform::pressControl(d, kSubmit);
        results::awaitScoreSubmission();
        EXPECT_TRUE(d.isEnabled(kSubmit));
        platform::pressControl(d, kClose);
    });
    ASSERT_EQ(server.fields().size(), 36u);
    EXPECT_EQ(server.fields()[11], "Anonymous");
    EXPECT_EQ(server.fields()[34], "NULL");
    EXPECT_EQ(server.fields()[35], "NULL");
}

} // namespace
