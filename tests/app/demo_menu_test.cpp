// The demo window's menu bar on the tests' display: Help / About ... opens
// the About dialog over the running demo, and File / Exit ends the program.
#include "app/program_run.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using program_run::ProgramRun;

std::string findWindow(const ProgramRun& run, const std::string& title)
{
    return commandOutput(
        "timeout 20 xdotool search --all --sync --onlyvisible --pid " + std::to_string(run.pid()) + " --name '" + title + "' | head -1");
}

// A click at (x, y) of the window, waiting for the menu to answer.
void clickAt(const std::string& window, int x, int y)
{
    ASSERT_EQ(std::system(
                  ("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str()),
        0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

struct DemoMenu : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("cascadium_demo_menu_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DemoMenu, HelpAboutThenFileExit)
{
    ProgramRun run(dir, "/nogui /run_mode=2 /width=640 /height=480");
    const std::string demo = findWindow(run, "^Pelkora Cascadium [|]");
    ASSERT_FALSE(demo.empty()) << run.standardError();

    // The bar's menus sit left to right at the top: File, then Help; each
    // opens a list of one item just below the bar.
    clickAt(demo, 50, 8);
    clickAt(demo, 60, 30);
    const std::string about = findWindow(run, "^About$");
    ASSERT_FALSE(about.empty()) << "Help / About ... opened no About dialog";
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + about + " key Escape").c_str()), 0);
    for (int i = 0;
         i < 100 && !commandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(run.pid()) + " --name '^About$'").empty();
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    clickAt(demo, 10, 8);
    clickAt(demo, 20, 30);
    EXPECT_EQ(run.exitStatus(), 0) << "File / Exit did not end the program: " << run.standardError();
}

} // namespace
