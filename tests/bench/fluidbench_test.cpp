// cascadium-fluidbench as a user runs it: a worker sweep prints one line per count with the liquid's
// figures and one hash, the validation hash does not depend on which of glibc's processor-specific
// maths routines run, and bad switches get the usage text and status 2.
#include "command_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

const std::string kBench = std::string(CASCADIUM_BIN_DIR) + "/cascadium-fluidbench";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string field(const std::string& line, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("(^| )" + name + "=([^ ]+)");
    return std::regex_search(line, match, pattern) ? match[2].str() : "";
}

TEST(FluidBench, WorkerSweepPrintsOneLinePerCountWithOneHash)
{
    const auto out = lines(commandOutput(kBench + " --workload demo --mode workers --workers 1,2,3 --warmup 40 --steps 5"));
    ASSERT_EQ(out.size(), 3u);
    std::set<std::string> hashes;
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(out[i]);
        EXPECT_EQ(field(out[i], "workload"), "demo");
        EXPECT_EQ(field(out[i], "workers"), std::to_string(i + 1));
        EXPECT_EQ(field(out[i], "particles"), std::to_string(4 * 45 * 40));
        EXPECT_GT(std::stod(field(out[i], "neighbours")), 1.0);
        EXPECT_GT(std::stod(field(out[i], "density")), 100.0);
        EXPECT_GT(std::stod(field(out[i], "sps")), 0.0);
        EXPECT_EQ(field(out[i], "hash").size(), 16u);
        hashes.insert(field(out[i], "hash"));
    }
    EXPECT_EQ(hashes.size(), 1u);
}

TEST(FluidBench, ValidationHashDoesNotDependOnTheMathsRoutinesGlibcPicks)
{
    // glibc picks FMA and AVX2 versions of sin, cos and pow where the processor has them; told
    // that it has neither, it runs what a processor without them runs.
    const std::string run = " --workload all --mode validation --workers 2 --warmup 10 --steps 2";
    const auto native = lines(commandOutput(kBench + run));
    const auto baseline = lines(commandOutput("GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F " + kBench + run));
    ASSERT_EQ(native.size(), 2u);
    ASSERT_EQ(baseline.size(), 2u);
    for (std::size_t i = 0; i < native.size(); ++i) {
        SCOPED_TRACE(native[i]);
        EXPECT_EQ(field(native[i], "mode"), "validation");
        EXPECT_EQ(field(native[i], "validation_hash").size(), 16u);
        EXPECT_EQ(field(native[i], "validation_hash"), field(baseline[i], "validation_hash"));
    }
}

TEST(FluidBench, FastModesAndValidationShowBothHashesSideBySide)
{
    const auto out = lines(commandOutput(kBench + " --workload pool --mode all --workers 2 --warmup 2 --steps 2"));
    ASSERT_EQ(out.size(), 4u);
    const std::string fast = field(out[0], "hash");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(field(out[i], "hash"), fast) << out[i];
    EXPECT_EQ(field(out[3], "mode"), "validation");
    EXPECT_EQ(field(out[3], "fast_hash"), fast);
    EXPECT_EQ(field(out[3], "validation_hash").size(), 16u);
    EXPECT_NE(field(out[3], "validation_hash"), fast);
}

TEST(FluidBench, BadSwitchesGetTheUsageAndStatusTwo)
{
    const char* bad[] = {"--workers 0", "--workers 1,,2", "--workers 2,", "--workers x", "--workers -1", "--workers 300", "--mode fast",
        "--workload lake", "--steps 0", "--warmup", "--frames 3"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        const std::string command = kBench + " " + args;
        EXPECT_NE(commandOutput(command + " 2>&1").find("usage: cascadium-fluidbench"), std::string::npos);
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

} // namespace
