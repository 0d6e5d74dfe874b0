// The cascadium program on the tests' display (Xvfb), started directly with
// /nogui: its window title while running, keys pressed through the X server,
// the scores printed after a benchmark, and a direct start that fails.
#include "app/program_run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using program_run::numberAfter;
using program_run::ProgramRun;
using program_run::programWithShortLivedParticles;
using program_run::readFile;

// Starts the built program as a child process through ProgramRun, each test in its own scratch
// folder, and checks what the child leaves behind: its window title, exit status, standard output
// and error, the trace log Cascadium_log.txt and the scores file. Tests end the child by pressing
// keys or sending signals, or let a benchmark end at max_time. Each test reads the exit status
// before the log, so the files are read only once the child has ended. Some tests run a prepared
// copy of the program from the same folder instead of the built one.
struct DemoRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        // The folder name joins the process id and the test's name, so parallel test processes and
        // the tests within one process never share a folder; remove_all first clears anything left
        // by an earlier run with the same pid and name.
        dir = fs::temp_directory_path()
            / ("cascadium_demo_run_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removes the folder with everything the child wrote into it, the log and scores file
    // included.
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DemoRun, StabilityTestShowsItsFrameRateAndEscapeEndsTheProgram)
{
    // run_mode=2 is the stability test, which has no time limit here, so the test itself must end
    // it with a key.
    ProgramRun run(dir, "/nogui /run_mode=2 /width=320 /height=240");
    const std::string title = run.titleStartingWith("Pelkora Cascadium | FPS=");
    // The title found must carry the running state as well as the frame-rate prefix.
    EXPECT_NE(title.find(" - Running..."), std::string::npos) << title;
    // Escape is how this test ends the run; exit status 0 and an empty standard output then show
    // that a closed stability test prints no scores.
    run.pressKeys("Escape");
    EXPECT_EQ(run.exitStatus(), 0) << run.standardError();
    EXPECT_EQ(run.standardOutput(), "") << "no scores after a stability test";
    // Read only after exitStatus, so the child has finished and its shutdown line is in the file.
    const std::string log = readFile(dir / "Cascadium_log.txt");
    EXPECT_NE(log.find("Cascadium shutdown OK."), std::string::npos) << log;
}

TEST_F(DemoRun, StartUpSummaryListsTheGpusOfTheNvidiaLibrary)
{
    // The stand-in library's first table holds one GPU.
    setenv("CASCADIUM_NVML_LIBRARY", FAKE_NVML_PATH, 1);
    // The variable is set just before the child is started and removed right after, so the child
    // can inherit it but later tests in this process do not see it.
    ProgramRun run(dir, "/nogui /run_mode=2 /width=320 /height=240");
    unsetenv("CASCADIUM_NVML_LIBRARY");
    // A non-empty title shows the run came up; without it pressing Escape would test nothing, so
    // the test stops here.
    ASSERT_FALSE(run.titleStartingWith("Pelkora Cascadium | FPS=").empty());
    run.pressKeys("Escape");
    EXPECT_EQ(run.exitStatus(), 0) << run.standardError();
    const std::string log = readFile(dir / "Cascadium_log.txt");
    EXPECT_NE(log.find("Detected graphics cards and GPUs:"), std::string::npos) << log;
    EXPECT_NE(log.find("- GPU 1:  NVIDIA Stand-in GPU"), std::string::npos) << log;
    EXPECT_NE(log.find("----> GPU temperature: 61.000"), std::string::npos) << log;
    // No second GPU line: the library's table lists one GPU, as the checks for GPU 1 expect.
    EXPECT_EQ(log.find("- GPU 2:"), std::string::npos) << log;
}

TEST_F(DemoRun, BenchmarkClosedWithEscapePrintsTheScores)
{
    // run_mode=1 is the benchmark; max_time=2000 gives it a limit that Escape is meant to cut
    // short.
    ProgramRun run(dir, "/nogui /run_mode=1 /max_time=2000 /log_score /width=320 /height=240");
    // Frames are counted, and the rate shown, only once the warm-up is over.
    ASSERT_FALSE(run.titleStartingWith("Pelkora Cascadium | Running...").empty());
    run.pressKeys("Escape");
    EXPECT_EQ(run.exitStatus(), 0) << run.standardError();
    const std::string output = run.standardOutput();
    EXPECT_NE(output.find("Cascadium PhysX score: "), std::string::npos) << output;
    EXPECT_NE(output.find("Cascadium GraphX score: "), std::string::npos) << output;
    // A global score of exactly 0 shows the benchmark was cut short rather than finished.
    EXPECT_NE(output.find("Cascadium global score: 0\n"), std::string::npos) << "no benchmark finished: " << output;
}

TEST_F(DemoRun, FailedDirectStartEndsWithTheReason)
{
    // A width of 20000 is more than the desktop holds, so the start fails before any run, the
    // child exits 1 and the reason goes to standard error.
    ProgramRun run(dir, "/nogui /run_mode=2 /width=20000 /height=240");
    EXPECT_EQ(run.exitStatus(), 1);
    const std::string error = run.standardError();
    EXPECT_NE(error.find("Could not start in windowed mode:"), std::string::npos) << error;
    EXPECT_NE(error.find("the demo could not be started"), std::string::npos) << error;
}

TEST_F(DemoRun, FinishedBenchmarkLogsItsTotalsAndScores)
{
    // The prepared copy from programWithShortLivedParticles, placed in dir, is run instead of the
    // built program.
    const fs::path program = programWithShortLivedParticles(dir);
    // Stretched with the test time scale: a sanitizer build can take longer than 2 s for one step.
    const std::string maxTime = std::to_string(scaledWait(2000));
    ProgramRun run(
        dir, "/nogui /run_mode=1 /max_time=" + maxTime + " /log_score /noscore /disable_scene_rendering /width=320 /height=240", program);
    // This run ends by itself at max_time, so the wait for its exit is raised to 120.
    ASSERT_EQ(run.exitStatus(120), 0) << run.standardError();

    const std::string log = readFile(dir / "Cascadium_log.txt");
    // The log lines must appear in this order; each search starts where the previous line was
    // found, so a line logged before its predecessor counts as missing.
    const char* const order[] = {"PhysX - WARM-UP over - starting benchmarking...", "- Total number of PhysX simulations: ",
        "- Total number of GraphX frames: ", "- PhysX Avg SPS (Simulations Per Second): ", "- GraphX Avg FPS (Frames Per Second): ",
        "- PhysX score: ", "- GraphX score: ", "- Cascadium global score: ", "Cascadium shutdown OK."};
    size_t at = 0;
    for (const char* line : order) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    const int steps = numberAfter(log, "- Total number of PhysX simulations: ");
    const int frames = numberAfter(log, "- Total number of GraphX frames: ");
    EXPECT_GT(steps, 0);
    EXPECT_GT(frames, 0);
    // Each score is a tenth of its total, truncated after a float product: 1234 steps give 123.4,
    // logged as 123.
    const int physx = static_cast<int>(static_cast<float>(steps) * 0.1f);
    const int graphics = static_cast<int>(static_cast<float>(frames) * 0.1f);
    EXPECT_EQ(numberAfter(log, "- PhysX score: "), physx);
    EXPECT_EQ(numberAfter(log, "- GraphX score: "), graphics);
    const int global = numberAfter(log, "- Cascadium global score: ");
    // The global score sums the two tenths before truncating, so it can be one above the sum of
    // the two scores: 15 steps and 15 frames give 1.5 + 1.5 = 3, while the scores are 1 and 1.
    EXPECT_EQ(global, static_cast<int>(static_cast<float>(steps) * 0.1f + static_cast<float>(frames) * 0.1f));

    const std::string output = run.standardOutput();
    // Standard output must show the same global score as the log.
    EXPECT_EQ(numberAfter(output, "Cascadium global score: "), global) << output;

    const std::string scores = readFile(dir / "Cascadium-Scores.txt");
    // The scores file ends with CR LF and holds a single newline, so exactly one score line was
    // written.
    EXPECT_EQ(scores.rfind("\r\n"), scores.size() - 2) << scores;
    EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), 1) << scores;
    // The line records the global score, max_time as the duration, the 320x240 window and the
    // program version; the date that follows varies and is not compared.
    EXPECT_NE(scores.find(" - [Score=" + std::to_string(global) + "] - [DurationInMs=" + maxTime
                  + "] - [Resolution=320x240] - [MSAA=0X] - "
                    "[Mode=Windowed] - GPU Temp Max=0.0\xB0"
                    "C - GPU VDDC Current Max=0.0A - Cascadium 1.4.0 - [Date="),
        std::string::npos)
        << scores;
    // The date field is closed by a blank and a bracket just before the line end.
    EXPECT_EQ(scores.substr(scores.size() - 4), " ]\r\n");
}

// A copy of the program whose data folder lacks the one picture the scene
// cannot do without.
fs::path programWithoutSmiley(const fs::path& dir)
{
    // The copy sits in dir so that the data folder it uses is the one built beside it here.
    const fs::path program = dir / "cascadium";
    fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
    fs::create_directory(dir / "data");
    // Copies each entry of the built data folder except smiley.jpg.
    for (const auto& entry : fs::directory_iterator(CASCADIUM_BIN_DIR "/data"))
        if (entry.path().filename() != "smiley.jpg")
            fs::copy_file(entry.path(), dir / "data" / entry.path().filename());
    return program;
}

TEST_F(DemoRun, BenchmarkWhoseSetUpFailsExitsOneAndLogsNoScore)
{
    const fs::path program = programWithoutSmiley(dir);
    // The same benchmark arguments as a normal run; only the missing picture makes its set-up
    // fail.
    ProgramRun run(dir, "/nogui /run_mode=1 /max_time=2000 /log_score /width=320 /height=240", program);
    // Exit 1 within 60: the failed set-up ends the child without a benchmark, so no score is
    // printed and no scores file is written.
    EXPECT_EQ(run.exitStatus(60), 1) << run.standardError();
    EXPECT_EQ(run.standardOutput().find("global score"), std::string::npos) << run.standardOutput();
    EXPECT_FALSE(fs::exists(dir / "Cascadium-Scores.txt"));
    EXPECT_NE(run.standardError().find("the demo could not be started"), std::string::npos) << run.standardError();
}

// Frames far longer than any wait of the teardown: closing the window still
// ends the program at once, with the engine torn down after the run.
TEST_F(DemoRun, ARunWithVerySlowFramesEndsPromptlyWhenClosed)
{
    // The slowdown delay of 60000 makes a frame outlast the 15 allowed for the exit below.
    ProgramRun run(dir, "/nogui /run_mode=2 /render_slowdown_delay=60000 /width=320 /height=240");
    ASSERT_FALSE(run.titleStartingWith("Pelkora Cascadium | Running...").empty());
    std::this_thread::sleep_for(1s); // inside the first frame's delay
    run.pressKeys("Escape");
    // Escape pressed in the middle of a frame must still end the child with status 0 within 15.
    EXPECT_EQ(run.exitStatus(15), 0) << run.standardError();
    EXPECT_NE(readFile(dir / "Cascadium_log.txt").find("Cascadium shutdown OK."), std::string::npos);
}

// A signal ends the run as closing its window does; a benchmark cut short
// logs no score and says so.
TEST_F(DemoRun, TerminationSignalsEndTheRunWithTheirStatus)
{
    // Each case pairs a signal with the arguments of the run it ends and a text its standard error
    // must hold: the benchmark says no score is logged, the stability tests say they were
    // interrupted.
    const struct {
        int signal;
        const char* arguments;
        const char* said;
    } cases[] = {
        {SIGTERM, "/nogui /run_mode=1 /max_time=60000 /log_score /width=320 /height=240", "no score is logged"},
        {SIGINT, "/nogui /run_mode=2 /width=320 /height=240", "interrupted by"},
        {SIGHUP, "/nogui /run_mode=2 /width=320 /height=240 /render_slowdown_delay=60000", "interrupted by"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so the log and scores file checked are this run's
        // own.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ProgramRun run(dir, c.arguments);
        ASSERT_FALSE(run.titleStartingWith("Pelkora Cascadium | Running...").empty());
        run.signal(c.signal);
        // A signal ends the child with 128 plus the signal number: SIGTERM, 15, gives 143.
        EXPECT_EQ(run.exitStatus(15), 128 + c.signal) << c.arguments << "\n" << run.standardError();
        EXPECT_NE(run.standardError().find(c.said), std::string::npos) << run.standardError();
        EXPECT_EQ(run.standardOutput().find("global score"), std::string::npos) << run.standardOutput();
        EXPECT_FALSE(fs::exists(dir / "Cascadium-Scores.txt"));
        // The shutdown line shows the engine was still torn down after the signal.
        EXPECT_NE(readFile(dir / "Cascadium_log.txt").find("Cascadium shutdown OK."), std::string::npos) << c.arguments;
    }
}

// Options files that a pull parser without checks read past its buffer on:
// the program starts with the file's settings or the defaults.
TEST_F(DemoRun, UnusualOptionsFilesDoNotStopTheStart)
{
    // Three options files: a comment holding 2000 '<' characters, a comment with a lone '<', and
    // an element whose attribute has no value and that is never closed.
    const std::string files[] = {
        "<cascadium><!-- " + std::string(2000, '<') + " --><startup_options width=\"640\"/></cascadium>",
        "<cascadium><!-- width must be < 4096 --><startup_options width=\"640\"/></cascadium>",
        "<cascadium><startup_options width=\"5\" b></cascadium>",
    };
    const fs::path program = dir / "cascadium";
    fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
    for (const auto& text : files) {
        // The file is rewritten for each case; binary keeps the text byte for byte and trunc drops
        // the longer text of the previous case.
        std::ofstream(dir / "startup_options.xml", std::ios::binary | std::ios::trunc) << text;
        // Runs the copy in dir with /version; its exit status and version line show the start got
        // past the options file.
        ProgramRun run(dir, "/version", program);
        EXPECT_EQ(run.exitStatus(), 0) << text.substr(0, 60) << "\n" << run.standardError();
        EXPECT_NE(run.standardError().find("Cascadium v1.4.0"), std::string::npos) << run.standardError();
    }
}

} // namespace
