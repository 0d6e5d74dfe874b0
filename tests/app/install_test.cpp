// An installation into a fresh prefix: the program runs from another working
// directory, finds its data in the installed share folder and leaves its
// working-directory files where it was started.
#include "app/program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using program_run::numberAfter;
using program_run::programWithShortLivedParticles;
using program_run::readFile;

// Returns the command's exit code only when the shell ended normally, and -1 otherwise, so a run
// killed by a signal can never pass an equality check against 0.
int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Installation : ::testing::Test {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing or deleting each other's install.
    fs::path root = fs::temp_directory_path() / ("cascadium_install_" + std::to_string(getpid()));
    fs::path prefix = root / "prefix";
    fs::path work = root / "work";
    void SetUp() override
    {
        // Clearing the root first means leftovers from an earlier run with the same process id
        // cannot make the existence checks pass.
        fs::remove_all(root);
        fs::create_directories(work);
        // The install output goes to a file that is printed only on failure; every path is wrapped
        // in single quotes, so a path that itself contains a single quote would break the command.
        ASSERT_EQ(shell("'" CMAKE_COMMAND "' --install '" CASCADIUM_BUILD_DIR "' --prefix '" + prefix.string() + "' >'"
                      + (root / "install.txt").string() + "' 2>&1"),
            0)
            << readFile(root / "install.txt");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(Installation, ProgramRunsFromElsewhereWithItsInstalledData)
{
    for (const char* file : {"bin/cascadium", "bin/cascadium-fluidbench", "share/cascadium/data/smiley.jpg",
             "share/cascadium/data/cement.dds", "share/cascadium/data/stones_512x512.jpg", "share/cascadium/results.schema.json"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    // With no data folder beside the binary, a successful run below can only have found its data
    // under share/.
    EXPECT_FALSE(fs::exists(prefix / "bin/data")) << "the data is found in share/, not beside the program";

    // The options file lies beside the program: one-second particles end the warm-up soon.
    std::ofstream(prefix / "bin/startup_options.xml")
        << "<?xml version=\"1.0\"?>\n<cascadium><startup_options particles_lifetime=\"1\"/></cascadium>";
    // Starting from the work folder makes the working directory differ from bin/; unsetting both
    // display variables forces the no-window path, and timeout 280 bounds a run that hangs.
    const int status = shell("cd '" + work.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 280 '"
        + (prefix / "bin/cascadium").string() + "' /nogui /run_mode=1 /max_time=1000 /log_score /width=320 /height=240 >out.txt 2>err.txt");
    ASSERT_EQ(status, 0) << readFile(work / "err.txt");
    // A missing score line is expected to fail this check, so the parsed number must be a real
    // score of zero or more.
    EXPECT_GE(numberAfter(readFile(work / "out.txt"), "Cascadium global score: "), 0) << readFile(work / "out.txt");
    EXPECT_TRUE(fs::exists(work / "Cascadium_log.txt"));
    EXPECT_TRUE(fs::exists(work / "Cascadium-Scores.txt"));
    // The log must land in the working directory, not next to the installed program.
    EXPECT_FALSE(fs::exists(prefix / "bin/Cascadium_log.txt"));
}

TEST_F(Installation, HelpListsEverySwitch)
{
    ASSERT_EQ(shell("'" + (prefix / "bin/cascadium").string() + "' --help >'" + (work / "help.txt").string() + "'"), 0);
    const std::string help = readFile(work / "help.txt");
    // Every listed switch must appear somewhere in the help text; the order in which they appear
    // is not checked.
    for (const char* name : {"/nogui", "/headless", "/results_json=PATH", "--json", "/run_mode=N", "/max_time=N", "/log_score",
             "/disable_scene_rendering", "--help", "--version"})
        EXPECT_NE(help.find(name), std::string::npos) << name << "\n" << help;
}

} // namespace
