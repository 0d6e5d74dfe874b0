// The switch table: substring search, value parsing and row order.
#include "app/command_line.h"

#include "core/settings_table.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from setDefaultOptions(options, 2); tests that parse several lines call SetUp
// again to return to those defaults.
struct CommandLineTest : ::testing::Test {
    core::StartupOptions options;
    void SetUp() override { core::setDefaultOptions(options, 2); }
};

// Both the empty line and a null pointer are accepted and leave every checked value as it was,
// including the width set by hand.
TEST_F(CommandLineTest, EmptyAndNullLinesChangeNothing)
{
    options.width = 1234;
    app::parseCommandLine(options, "");
    app::parseCommandLine(options, nullptr);
    EXPECT_EQ(options.width, 1234);
    EXPECT_EQ(options.display_gui, 1);
    EXPECT_EQ(options.display_information.load(), 1);
}

TEST_F(CommandLineTest, FlagSwitches)
{
    app::parseCommandLine(options,
        "/version /nogui /nomenubar /noscore /xtreme_burning /log_temperature /log_score "
        "/add_post_processing /no_sph /single_threaded_physx /use_physx_scene_mutex "
        "/disable_scene_rendering /physx_gpu_several_emitters_per_fluid "
        "/disable_gpu_temp_spike_filter");
    EXPECT_EQ(options.display_version, 1);
    EXPECT_EQ(options.display_gui, 0);
    EXPECT_EQ(options.display_menu_bar, 0);
    EXPECT_EQ(options.display_score, 0);
    EXPECT_EQ(options.xtreme_burning, 1);
    EXPECT_EQ(options.log_temperature, 1);
    EXPECT_EQ(options.log_score, 1);
    EXPECT_EQ(options.add_post_fx, 1);
    EXPECT_EQ(options.useSph, 0);
    EXPECT_EQ(options.multithreaded_physx, 0);
    EXPECT_EQ(options.physx_mutex, 1);
    EXPECT_EQ(options.sceneRendering.load(), 0);
    EXPECT_EQ(options.oneEmitterPerFluid, 0);
    EXPECT_EQ(options.enable_gpu_temp_spike_filter, 0);
}

// Values are stored as given, with no range check seen here: a height of -5 and a run mode of 7
// both pass through.
TEST_F(CommandLineTest, ValueSwitches)
{
    app::parseCommandLine(options,
        "/width=1024 /height=-5 /msaa=4 /run_mode=7 /contest_mode=1 /max_time=2000 "
        "/max_frames=9 /render_slowdown_delay=15 /top_left_osi_y_offset=40 "
        "/gpu_temp_spike_filter_threshold=7.5 /physx_gpu_heap_size=64");
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, -5);
    EXPECT_EQ(options.msaa, 4);
    EXPECT_EQ(options.run_mode, static_cast<core::RunMode>(7));
    EXPECT_EQ(options.contest_mode, 1);
    EXPECT_EQ(options.max_time, 2000);
    EXPECT_EQ(options.max_frames, 9);
    EXPECT_EQ(options.render_slowdown_delay, 15);
    EXPECT_EQ(options.top_left_osi_y_offset, 40);
    EXPECT_FLOAT_EQ(options.gpu_temp_spike_filter_threshold, 7.5f);
    EXPECT_EQ(options.physx_gpu_heap_size, 64);
}

// field points to an int member, so one table can check different settings through options.*field.
struct EdgeCase {
    const char* line;
    int core::StartupOptions::*field;
    int expected;
};

TEST_F(CommandLineTest, EdgeCases)
{
    // Non-digits, an empty value and a number too large for int all keep width at its default of
    // 800, while a leading space is accepted. Zero emitters leaves the field at 1 but -3 is
    // stored. A bare name, or a space instead of =, stores nothing. Text before the slash still
    // matches, and of two widths the first wins.
    const EdgeCase cases[] = {
        {"/width=abc", &core::StartupOptions::width, 800},
        {"/width=", &core::StartupOptions::width, 800},
        {"/width=99999999999999", &core::StartupOptions::width, 800},
        {"/width= 640", &core::StartupOptions::width, 640},
        {"/num_fluid_emitters=0", &core::StartupOptions::num_fluid_emitters, 1},
        {"/num_fluid_emitters=-3", &core::StartupOptions::num_fluid_emitters, -3},
        {"/render_slowdown_delay", &core::StartupOptions::render_slowdown_delay, 0},
        {"/top_left_osi_y_offset 12", &core::StartupOptions::top_left_osi_y_offset, 0},
        {"x/width=300", &core::StartupOptions::width, 300},
        {"/width=300 /width=400", &core::StartupOptions::width, 300},
        // Number switches with "=" in their text: a longer word before the
        // real switch does not hide it. Rows read by their bare name still stop
        // at the first occurrence.
        {"/widthx /width=640", &core::StartupOptions::width, 640},
        {"/heights /height=480", &core::StartupOptions::height, 480},
        {"/msaa_x /msaa=4", &core::StartupOptions::msaa, 4},
        {"/max_timeout /max_time=5000", &core::StartupOptions::max_time, 5000},
        {"/num_fluid_emitters_x /num_fluid_emitters=8", &core::StartupOptions::num_fluid_emitters, 8},
        {"/render_slowdown_delayx /render_slowdown_delay=5", &core::StartupOptions::render_slowdown_delay, 0},
    };
    // SetUp runs before each row so that no row sees the previous row's result; the line is
    // printed with any failure.
    for (const auto& c : cases) {
        SetUp();
        app::parseCommandLine(options, c.line);
        EXPECT_EQ(options.*c.field, c.expected) << c.line;
    }
}

TEST_F(CommandLineTest, NoFullscreenWinsInEitherOrder)
{
    app::parseCommandLine(options, "/fullscreen /nofullscreen");
    EXPECT_EQ(options.fullscreen, 0);
    SetUp();
    app::parseCommandLine(options, "/nofullscreen /fullscreen");
    EXPECT_EQ(options.fullscreen, 0);
    SetUp();
    // Alone, /fullscreen does set 1, so the 0 above comes from /nofullscreen and not from a
    // default.
    app::parseCommandLine(options, "/fullscreen");
    EXPECT_EQ(options.fullscreen, 1);
}

TEST_F(CommandLineTest, OverlaySwitch)
{
    // The bare /osi turns the overlay off, while /osi=1 and /osi=0 store 1 and 0; options are not
    // reset between these calls, so each check also shows the earlier value being overwritten.
    app::parseCommandLine(options, "/osi");
    EXPECT_EQ(options.display_information.load(), 0);
    app::parseCommandLine(options, "/osi=1");
    EXPECT_EQ(options.display_information.load(), 1);
    app::parseCommandLine(options, "/osi=0");
    EXPECT_EQ(options.display_information.load(), 0);
}

TEST_F(CommandLineTest, SwitchInsideLongerWordMatches)
{
    // The switch is found by substring search, so letters on either side of it do not stop it
    // matching.
    app::parseCommandLine(options, "abc/noguixyz");
    EXPECT_EQ(options.display_gui, 0);
}

TEST_F(CommandLineTest, ScoreServerSwitchTakesTheTextUpToTheNextSpace)
{
    // The default address is checked first. After that, an empty value and the bare name both keep
    // the last address, and a 407-character address is cut to kServerAddressCapacity.
    EXPECT_EQ(options.score_server, "http://127.0.0.1:8080");
    app::parseCommandLine(options, "/nogui /score_server=https://scores.example.org:8443/lab /noscore");
    EXPECT_EQ(options.score_server, "https://scores.example.org:8443/lab");
    EXPECT_EQ(options.display_score, 0);
    app::parseCommandLine(options, "/score_server= /nogui");
    EXPECT_EQ(options.score_server, "https://scores.example.org:8443/lab") << "an empty address is no address";
    app::parseCommandLine(options, "/score_server");
    EXPECT_EQ(options.score_server, "https://scores.example.org:8443/lab");
    app::parseCommandLine(options, ("/score_server=http://" + std::string(400, 'h')).c_str());
    EXPECT_EQ(options.score_server.size(), core::kServerAddressCapacity);
}

TEST_F(CommandLineTest, TextSwitchTakesTheTextUpToTheNextSpace)
{
    // The value ends at the first space, so 1.json is left out of it, and the separate --json word
    // still sets results_json_to_stdout.
    app::parseCommandLine(options, "/nogui /results_json=out/run 1.json --json");
    EXPECT_EQ(options.results_json, "out/run");
    EXPECT_EQ(options.results_json_to_stdout, 1);
    EXPECT_EQ(options.display_gui, 0);
    // A fresh object without setDefaultOptions shows that /headless alone leaves results_json
    // empty and stdout output off.
    core::StartupOptions untouched;
    app::parseCommandLine(untouched, "/headless");
    EXPECT_EQ(untouched.results_json, "");
    EXPECT_EQ(untouched.results_json_to_stdout, 0);
    EXPECT_EQ(untouched.headless, 1);
}

TEST_F(CommandLineTest, FloatSwitches)
{
    app::parseCommandLine(options, "/physx_fluid_emitter_size=1");
    EXPECT_FLOAT_EQ(options.physx_fluid_emitter_size, 1.0f);
    app::parseCommandLine(options, "/physx_fluid_emitter_size=0.5");
    EXPECT_FLOAT_EQ(options.physx_fluid_emitter_size, 0.0f) << "read as an integer: 0";
    // nan is rejected and the later =1 is never looked at, leaving the value from
    // setDefaultOptions.
    app::parseCommandLine(options, "/gpu_temp_spike_filter_threshold=nan /gpu_temp_spike_filter_threshold=1");
    EXPECT_FLOAT_EQ(options.gpu_temp_spike_filter_threshold, 20.0f) << "first occurrence only, and NaN does not parse";
}

} // namespace

// The help is made from the same table the parser reads: every switch it
// lists changes its setting when given as the help writes it.
TEST(CommandLineHelp, EverySwitchItListsTakesEffect)
{
    // Each switch with text is counted, must appear in the help after two spaces, and is then
    // applied alone to fresh defaults.
    const std::string help = app::commandLineHelp();
    int listed = 0;
    for (const core::Setting& setting : core::settingsTable()) {
        for (const core::Switch& s : setting.switches) {
            // Switches without text are neither listed nor counted.
            if (!s.text)
                continue;
            ++listed;
            EXPECT_NE(help.find(std::string("  ") + s.name), std::string::npos) << s.name;
            core::StartupOptions options;
            core::setDefaultOptions(options, 2);
            // before only labels a failure, showing the value the setting held.
            const double before = core::loadNumber(options, setting.field);
            // Set switches are given verbatim from their text, and every other kind as name=37.
            // The expected result is then the switch's value for Set, the text 37 for Text, 1 for
            // a non-zero flag, or the number 37.
            const std::string given = s.effect == core::SwitchEffect::Set ? s.text : std::string(s.name) + "=37";
            app::parseCommandLine(options, given.c_str());
            if (s.effect == core::SwitchEffect::Text)
                EXPECT_EQ(*core::textField(options, setting.field), "37") << given;
            else if (s.effect == core::SwitchEffect::Set)
                EXPECT_EQ(core::loadNumber(options, setting.field), s.value) << given;
            else if (s.effect == core::SwitchEffect::NonZeroFlag)
                EXPECT_EQ(core::loadNumber(options, setting.field), 1) << given;
            else
                EXPECT_EQ(core::loadNumber(options, setting.field), 37) << given << " (was " << before << ")";
        }
    }
    // Pins the number of switches with text, so adding or removing one changes this count.
    EXPECT_EQ(listed, 35);
}
