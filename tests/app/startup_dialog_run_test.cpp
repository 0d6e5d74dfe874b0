// The program started as a user starts it, with no switches, on the tests'
// display: the start-up dialog opens first, a click on "Start PhysX test"
// runs the demo with the start button disabled, Escape ends the run and
// enables the button again, Quit ends the program, and the options file in
// the working directory holds the settings the dialog showed.
#include "app/options_file.h"
#include "app/program_run.h"
#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/startup_dialog.h"
#include "platform/dialog.h"
#include "platform/dialog_units.h"
#include "platform/processors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_run::ProgramRun;
using program_run::readFile;

constexpr const char* kDialogTitle = "Pelkora Cascadium 1.4.0 - PhysX benchmark";

// A control's rectangle in the dialog's client pixels, as the dialog lays it out.
platform::PixelRect controlPixels(int id)
{
    const platform::DialogTemplate& form = dialogs::startupDialogTemplate();
    platform::Font font;
    font.face = form.fontFace;
    font.pixelHeight = platform::fontPixelHeight(form.fontPoints);
    for (const platform::ControlTemplate& c : form.controls) {
        if (c.id == id)
            return platform::dialogUnitsToPixels(c.x, c.y, c.width, c.height, platform::dialogBaseUnits(font));
    }
    return {};
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Pixels darker than the dialog's grey text inside the rectangle of the
// window: the black text and frame of an enabled button.
int darkPixels(const std::string& window, const platform::PixelRect& r)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    XSetErrorHandler(ignoreXError); // a window that is gone reads as -1
    int dark = -1;
    if (XImage* image = XGetImage(
            display, std::stoul(window), r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), AllPlanes, ZPixmap)) {
        dark = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60)
                    ++dark;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return dark;
}

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

void click(const std::string& window, const platform::PixelRect& r)
{
    const std::string command = "xdotool mousemove --sync --window " + window + " " + std::to_string(r.x + r.width / 2) + " "
        + std::to_string(r.y + r.height / 2) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// What the dialog writes back after the same clicks, from the same settings.
std::string expectedOptionsFile()
{
    core::StartupOptions& options = core::startupOptions();
    core::setDefaultOptions(options, platform::logicalProcessorCount());
    app::readOptionsFile(options, CASCADIUM_BIN_DIR "/startup_options.xml");
    platform::showDialogsHeadless(nullptr);
    dialogs::StartupDialogFacts facts;
    platform::Dialog* dialog = platform::createDialog(
        dialogs::startupDialogTemplate(), dialogs::startupDialogProc, nullptr, reinterpret_cast<std::intptr_t>(&facts));
    platform::pressControl(*dialog, dialogs::startup_ids::kStartTest);
    platform::pressControl(*dialog, dialogs::startup_ids::kQuit);
    platform::destroyDialog(dialog);
    return app::formatOptionsFile(options);
}

struct StartupDialogRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("cascadium_startup_dialog_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StartupDialogRun, StartRunEndQuitAndTheOptionsFile)
{
    ProgramRun run(dir, "");
    const std::string pid = std::to_string(run.pid());
    const std::string dialog
        = commandOutput("timeout 30 xdotool search --all --sync --onlyvisible --pid " + pid + " --name '" + kDialogTitle + "' | head -1");
    ASSERT_FALSE(dialog.empty()) << "no start-up dialog: " << run.standardError();
    // Out of the way of the demo window, which opens in the middle.
    ASSERT_EQ(std::system(("xdotool windowmove --sync " + dialog + " 0 0").c_str()), 0);

    const platform::PixelRect start = controlPixels(dialogs::startup_ids::kStartTest);
    ASSERT_TRUE(waitFor([&] { return darkPixels(dialog, start) > 0; })) << "the start button is drawn enabled: " << run.standardError();
    click(dialog, start);

    const std::string demo
        = commandOutput("timeout 30 xdotool search --all --sync --onlyvisible --pid " + pid + " --name '^Pelkora Cascadium [|]' | head -1");
    ASSERT_FALSE(demo.empty()) << "the demo did not run: " << run.standardError();
    EXPECT_TRUE(waitFor([&] { return darkPixels(dialog, start) == 0; })) << "the start button stays enabled during the run";

    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + demo + " key Escape").c_str()), 0);
    EXPECT_TRUE(waitFor([&] {
        return commandOutput("xdotool search --all --onlyvisible --pid " + pid + " --name '^Pelkora Cascadium [|]'").empty();
    })) << "the demo window did not close";
    EXPECT_TRUE(waitFor([&] { return darkPixels(dialog, start) > 0; })) << "the start button is not enabled again";

    click(dialog, controlPixels(dialogs::startup_ids::kQuit));
    ASSERT_EQ(run.exitStatus(), 0) << run.standardError();

    const std::string written = readFile(dir / "startup_options.xml");
    EXPECT_EQ(written, expectedOptionsFile());
    EXPECT_NE(written.find("run_mode=\"STABILITY_TEST\""), std::string::npos) << written;
}

TEST_F(StartupDialogRun, WithoutADisplayTheProgramSaysSoAndFails)
{
    const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    ProgramRun run(dir, "");
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(run.exitStatus(), 1);
    EXPECT_NE(run.standardError().find("The start-up dialog needs a display"), std::string::npos) << run.standardError();
    EXPECT_FALSE(fs::exists(dir / "startup_options.xml"));
}

// A signal ends the program from its dialog as from a run, and the options
// file stays as it was.
TEST_F(StartupDialogRun, ASignalEndsTheDialogAndLeavesTheOptionsFile)
{
    ProgramRun run(dir, "");
    const std::string pid = std::to_string(run.pid());
    const std::string dialog
        = commandOutput("timeout 30 xdotool search --all --sync --onlyvisible --pid " + pid + " --name '" + kDialogTitle + "' | head -1");
    ASSERT_FALSE(dialog.empty()) << "no start-up dialog: " << run.standardError();
    run.signal(SIGTERM);
    EXPECT_EQ(run.exitStatus(), 128 + SIGTERM) << run.standardError();
    EXPECT_FALSE(fs::exists(dir / "startup_options.xml"));
}

} // namespace
