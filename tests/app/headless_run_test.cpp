// The cascadium program with no display server: the child's environment
// has no DISPLAY, so it must draw off screen through EGL. Its scores, its
// JSON results document against the schema, and its progress on standard
// error, as plain lines into a file and as one line rewritten on a terminal.
#include "app/program_run.h"
#include "json_schema_subset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

using program_run::numberAfter;
using program_run::programWithShortLivedParticles;
using program_run::readFile;

json schema() { return readJsonFile(CASCADIUM_SOURCE_DIR "/docs/results.schema.json"); }

bool isHash(const json& value) { return value.is_string() && std::regex_match(value.get<std::string>(), std::regex("[0-9a-f]{16}")); }

// libglvnd finds no EGL driver: every EGL display, and so every context, fails.
const std::string kNoEgl = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json";

struct HeadlessRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("cascadium_headless_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        programWithShortLivedParticles(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the copy in its folder without DISPLAY, with environment added,
    // output into out.txt and err.txt; the exit status.
    int run(const std::string& arguments, const std::string& environment = "")
    {
        const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + environment
            + " timeout 280 ./cascadium " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(HeadlessRun, BenchmarkWithoutDisplayLogsItsScoresAndTheirDocument)
{
    ASSERT_EQ(run("/nogui /run_mode=1 /max_time=2000 /log_score /results_json=results.json /width=320 /height=240"), 0)
        << readFile(dir / "err.txt");

    const std::string log = readFile(dir / "Cascadium_log.txt");
    const std::string output = readFile(dir / "out.txt");
    const int global = numberAfter(log, "- Cascadium global score: ");
    ASSERT_GE(global, 0) << log;
    EXPECT_EQ(numberAfter(output, "Cascadium global score: "), global) << output;
    EXPECT_NE(readFile(dir / "Cascadium-Scores.txt").find("[Score=" + std::to_string(global) + "]"), std::string::npos);

    const json document = readJsonFile((dir / "results.json").string());
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_EQ(document["scores"]["global"], global);
    EXPECT_EQ(document["scores"]["physx"], numberAfter(log, "- PhysX score: "));
    EXPECT_EQ(document["scores"]["physx"], numberAfter(output, "Cascadium PhysX score: "));
    EXPECT_EQ(document["scores"]["graphics"], numberAfter(log, "- GraphX score: "));
    EXPECT_EQ(document["scores"]["graphics"], numberAfter(output, "Cascadium GraphX score: "));
    EXPECT_EQ(document["totals"]["frames"], numberAfter(log, "- Total number of GraphX frames: "));
    EXPECT_EQ(document["totals"]["steps"], numberAfter(log, "- Total number of PhysX simulations: "));
    EXPECT_EQ(document["fps"]["avg"], numberAfter(log, "- GraphX Avg FPS (Frames Per Second): "));
    EXPECT_EQ(document["sps"]["avg"], numberAfter(log, "- PhysX Avg SPS (Simulations Per Second): "));
    EXPECT_TRUE(document["run"]["headless"]);
    EXPECT_TRUE(document["run"]["finished"]);
    EXPECT_EQ(document["run"]["width"], 320);
    EXPECT_FALSE(document["samples"].empty());
    EXPECT_GT(document["totals"]["frames"].get<int>(), 0) << "the scene was drawn";
    EXPECT_NE(document["hardware"]["renderer"].get<std::string>(), "") << "the OpenGL probe read the EGL context";
    EXPECT_EQ(document["settings"]["max_time"], 2000);
    EXPECT_TRUE(isHash(document["fluid_state_hash"])) << document["fluid_state_hash"];
    EXPECT_TRUE(isHash(document["validation_hash"])) << document["validation_hash"];

    // Standard error is a file: plain progress lines, none rewritten in place.
    const std::string progress = readFile(dir / "err.txt");
    EXPECT_NE(progress.find("Cascadium: warm-up, fluid filled "), std::string::npos) << progress;
    EXPECT_NE(progress.find("Cascadium: benchmark "), std::string::npos) << progress;
    EXPECT_EQ(progress.find('\r'), std::string::npos) << progress;
}

// Without scene rendering a headless run has nothing to draw and no key to
// turn drawing on: it makes no GL context, so it runs where EGL cannot work,
// and counts steps but no frames.
TEST_F(HeadlessRun, PhysicsOnlyRunNeedsNoOpenGl)
{
    ASSERT_EQ(run("/headless /run_mode=1 /max_time=1000 /width=320 /height=240", kNoEgl), 1) << "a drawing run cannot start without EGL";
    EXPECT_NE(readFile(dir / "err.txt").find("Graphics drivers detection failed"), std::string::npos) << readFile(dir / "err.txt");

    // The score counts a tenth of a point per step: the run is stretched with the test time scale so
    // that a sanitizer build, several times slower, still takes the ten steps of a point.
    const std::string maxTime = std::to_string(scaledWait(2000));
    ASSERT_EQ(run("/headless /disable_scene_rendering /run_mode=1 /max_time=" + maxTime
                      + " /log_score /results_json=results.json /width=320 /height=240",
                  kNoEgl),
        0)
        << readFile(dir / "err.txt");
    const std::string log = readFile(dir / "Cascadium_log.txt");
    const std::string output = readFile(dir / "out.txt");
    const int physx = numberAfter(log, "- PhysX score: ");
    EXPECT_GT(physx, 0) << log;
    EXPECT_EQ(numberAfter(log, "- GraphX score: "), 0);
    EXPECT_EQ(numberAfter(log, "- Cascadium global score: "), physx);
    EXPECT_EQ(numberAfter(output, "Cascadium global score: "), physx) << output;
    EXPECT_GT(numberAfter(log, "- PhysX Avg SPS (Simulations Per Second): "), 0);
    EXPECT_NE(readFile(dir / "Cascadium-Scores.txt").find("[Score=" + std::to_string(physx) + "]"), std::string::npos);

    const json document = readJsonFile((dir / "results.json").string());
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_TRUE(document["run"]["finished"]);
    EXPECT_EQ(document["scores"]["physx"], physx);
    EXPECT_EQ(document["totals"]["frames"], 0);
    EXPECT_GT(document["sps"]["avg"].get<int>(), 0);
    EXPECT_EQ(document["fps"]["max"], 0);
    EXPECT_FALSE(document["samples"].empty());
    EXPECT_TRUE(isHash(document["fluid_state_hash"])) << document["fluid_state_hash"];
    EXPECT_TRUE(isHash(document["validation_hash"])) << document["validation_hash"];

    const std::string progress = readFile(dir / "err.txt");
    EXPECT_NE(progress.find("Cascadium: benchmark "), std::string::npos) << progress;
}

// A signal ends a physics-only run as it ends any other: its document says
// the run did not finish and still has the fluids' hash.
TEST_F(HeadlessRun, PhysicsOnlyRunEndsOnASignal)
{
    program_run::ProgramRun program(dir, "/headless /disable_scene_rendering /run_mode=2 /results_json=results.json /width=320 /height=240",
        (dir / "cascadium").string());
    for (int i = 0; i < 600 && program.standardError().find("Cascadium: stability test ") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(program.standardError().find("Cascadium: stability test "), std::string::npos) << program.standardError();
    program.signal(SIGINT);
    EXPECT_EQ(program.exitStatus(60), 128 + SIGINT) << program.standardError();
    const json document = readJsonFile((dir / "results.json").string());
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_FALSE(document["run"]["finished"]);
    EXPECT_TRUE(isHash(document["fluid_state_hash"])) << document["fluid_state_hash"];
}

// /headless alone starts the run directly. With --json standard output is
// the document alone; a results file that cannot be written is an error that
// loses nothing else.
TEST_F(HeadlessRun, JsonOnStandardOutputAndAFileThatCannotBeWritten)
{
    EXPECT_EQ(run("/headless /run_mode=1 /max_time=1000 /log_score --json /results_json=missing/results.json /width=320 /height=240"), 1);
    const json document = json::parse(readFile(dir / "out.txt"));
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_EQ(document["scores"]["global"], numberAfter(readFile(dir / "Cascadium_log.txt"), "- Cascadium global score: "));
    EXPECT_NE(readFile(dir / "Cascadium-Scores.txt").find("[Score="), std::string::npos) << "the score log still has its line";
    const std::string error = readFile(dir / "err.txt");
    EXPECT_NE(error.find("the results document was not written: cannot create a file beside missing/results.json"), std::string::npos)
        << error;
    EXPECT_EQ(error.find("start-up dialog"), std::string::npos) << error;
    EXPECT_EQ(document["settings"]["display_gui"], 0);
}

// Everything the child wrote to its terminal until the deadline or until
// enough was seen.
std::string readTerminal(int master, const std::function<bool(const std::string&)>& enough, std::chrono::seconds deadline)
{
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end && !enough(seen)) {
        pollfd p {master, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    return seen;
}

// The distinct texts of the progress line rewritten with carriage returns.
std::set<std::string> progressTexts(const std::string& terminal)
{
    std::set<std::string> texts;
    size_t at = 0;
    while ((at = terminal.find("\rCascadium: ", at)) != std::string::npos) {
        const size_t end = terminal.find_first_of("\r\n", at + 1);
        std::string text = terminal.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (end != std::string::npos)
            texts.insert(text);
        at += 1;
    }
    return texts;
}

TEST_F(HeadlessRun, OnATerminalOneProgressLineChangesInPlace)
{
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        execl("./cascadium", "cascadium", "/nogui", "/run_mode=2", "/results_json=results.json", "/width=320", "/height=240",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string terminal = readTerminal(
        master, [](const std::string& seen) { return progressTexts(seen).size() >= 3 && seen.find(" FPS, ") != std::string::npos; }, 240s);
    kill(pid, SIGINT);
    readTerminal(
        master, [](const std::string&) { return false; }, 2s); // drain, so the child never blocks on a full terminal
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);

    const std::set<std::string> texts = progressTexts(terminal);
    EXPECT_GE(texts.size(), 3u) << terminal;
    EXPECT_NE(terminal.find("\rCascadium: stability test "), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("Cascadium: stability test 0.0 s, 0 FPS, 0 SPS\n"), std::string::npos) << "no line of its own per update";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);

    // A stability test ended by a signal still leaves its document.
    const json document = readJsonFile((dir / "results.json").string());
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_FALSE(document["run"]["finished"]);
    EXPECT_EQ(document["run"]["mode"], "stability_test");
    EXPECT_TRUE(document["scores"]["global"].is_null());
}

} // namespace
