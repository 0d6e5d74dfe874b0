// The trace log: level filter, file name, whole lines from many threads.
#include "engine/trace_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Murvane_nsp::mvTraceMgr;

namespace {

// Returns the file's lines without their newlines; a missing file yields an empty vector.
std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct TraceTest : ::testing::Test {
    fs::path previous = fs::current_path();
    // The directory is named by process id so that separate test processes do not share it.
    fs::path dir = fs::temp_directory_path() / ("cascadium_trace_" + std::to_string(getpid()));
    void SetUp() override
    {
        fs::create_directories(dir);
        // The log file name is relative, so the working directory decides where the file is
        // written.
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // The trace manager is one shared instance, so its file must be closed before the
        // directory is removed and before the next test sets its own name.
        mvTraceMgr::getInstance()->closeLogFile();
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

TEST_F(TraceTest, FileNamedByPrefixAndLevelsFiltered)
{
    mvTraceMgr* trace = mvTraceMgr::getInstance();
    // This is logged before any file is set, so it must not be among the file's lines.
    trace->logTrace(Murvane_nsp::MV_TRACE_ERROR, "before any file");
    trace->setTraceLevel(Murvane_nsp::MV_TRACE_WARNING);
    trace->setLogFileName("Cascadium_");
    // The prefix is followed by "log.txt" to form the path.
    EXPECT_EQ(trace->getLogFilePath(), "Cascadium_log.txt");
    trace->logTrace(Murvane_nsp::MV_TRACE_ERROR, "error %d", 1);
    trace->logTrace(Murvane_nsp::MV_TRACE_WARNING, "warning %s", "two");
    // INFO is below the WARNING level and is filtered out, so only two lines reach the file.
    trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "information");
    const auto lines = readLines("Cascadium_log.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[ERROR] error 1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[WARNING] warning two"), std::string::npos) << lines[1];
}

TEST_F(TraceTest, LinesFromManyThreadsStayWhole)
{
    mvTraceMgr* trace = mvTraceMgr::getInstance();
    trace->setTraceLevel(Murvane_nsp::MV_TRACE_INFO);
    trace->setLogFileName("Threads_");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([trace, t] {
            for (int i = 0; i < 500; ++i)
                trace->logTrace(Murvane_nsp::MV_TRACE_INFO, "thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto lines = readLines("Threads_log.txt");
    ASSERT_EQ(lines.size(), 2000u);
    std::set<std::string> seen;
    for (const auto& line : lines) {
        const auto at = line.find("thread ");
        ASSERT_NE(at, std::string::npos) << line;
        // Offset 7 skips "thread " to the single digit of the thread number, 0 to 3.
        const int t = line[at + 7] - '0';
        EXPECT_EQ(line.substr(line.size() - 100), std::string(100, 'a' + t)) << line;
        seen.insert(line.substr(at));
    }
    // 4 threads times 500 lines give 2000 distinct texts, so no line was lost or written twice.
    EXPECT_EQ(seen.size(), 2000u);
}

} // namespace
