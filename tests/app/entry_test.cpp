// The program's start and end as seen from outside: version, help, trace log.
#include "app/entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the built program through the shell in a scratch folder and checks what a start that ends
// at once leaves behind: the printed text, the exit status, and whether the trace log and options
// file were created. runProgram merges standard error into the captured output, so the checks see
// both streams as one text. The last test calls joinCommandLine directly with an argument array.
struct ProgramRun {
    int status;
    std::string output;
};

// Runs the real program in dir with the given shell arguments.
ProgramRun runProgram(const fs::path& dir, const std::string& arguments, const std::string& environment = "")
{
    // The environment prefix, such as env -u, goes before the program path, and 2>&1 sends the
    // error stream into the same pipe.
    const std::string command = "cd '" + dir.string() + "' && " + environment + " '" CASCADIUM_BIN_DIR "/cascadium' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0 at the end of the stream; pclose then waits for the child and
    // gives its status.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    // A child ended by a signal yields -1 instead of an exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct EntryTest : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("cascadium_entry_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(EntryTest, VersionSwitchShowsOnlyTheVersionWithoutDisplay)
{
    const ProgramRun run = runProgram(dir, "/version", "env -u DISPLAY -u WAYLAND_DISPLAY -u CASCADIUM_MESSAGES");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Cascadium v1.4.0"), std::string::npos) << run.output;
    const std::string log = readFile(dir / "Cascadium_log.txt");
    EXPECT_NE(log.find("Cascadium 1.4.0 startup..."), std::string::npos);
    // /version writes only the startup line to the log and creates no options file.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_FALSE(fs::exists(dir / "startup_options.xml"));
}

TEST_F(EntryTest, DashDashVersionAndHelpPrintAndExit)
{
    ProgramRun run = runProgram(dir, "--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Cascadium v1.4.0\n");
    run = runProgram(dir, "--help");
    EXPECT_EQ(run.status, 0);
    for (const char* sw : {"/nogui", "/run_mode=N", "/max_time=N", "/log_score", "/osi=N", "/physx_gpu_heap_size=N"})
        EXPECT_NE(run.output.find(sw), std::string::npos) << sw;
    EXPECT_FALSE(fs::exists(dir / "Cascadium_log.txt")) << "--help starts nothing";
}

TEST(CommandLineText, ArgumentsJoinedByBlanks)
{
    const char* argv[] = {"cascadium", "/nogui", "/width=640", "x y"};
    EXPECT_EQ(app::joinCommandLine(4, argv), "/nogui /width=640 x y");
    // argv[0] is left out, so with only the program name the joined text is empty.
    EXPECT_EQ(app::joinCommandLine(1, argv), "");
}

} // namespace
