// Processor name, memory, operating-system texts and the processor clock from
// fixture procfs trees.
#include <gtest/gtest.h>

#include "sysinfo/cpu_speed.h"
#include "sysinfo/fixture_tree.h"
#include "sysinfo/system_info.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;

// Two processor blocks whose "model name" and "cpu MHz" lines differ only in the clock; the tests
// below expect the first block to win, so 4491.540 and not 3000.000 is the clock they look for.
const char* const kCpuinfo = "processor\t: 0\n"
                             "vendor_id\t: AuthenticAMD\n"
                             "model name\t: AMD Ryzen 9 7950X 16-Core Processor\n"
                             "cpu MHz\t\t: 4491.540\n"
                             "\n"
                             "processor\t: 1\n"
                             "model name\t: AMD Ryzen 9 7950X 16-Core Processor\n"
                             "cpu MHz\t\t: 3000.000\n";

// The name comes from the "model name" line: a missing cpuinfo and a cpuinfo without that line
// both give "n.a", and a 300-character name comes back cut to its first 127 characters.
TEST(SystemInfo, ProcessorNameFromCpuinfoElseNotAvailable)
{
    FixtureTree tree;
    EXPECT_EQ(readCpuName(tree.roots()), "n.a");
    tree.write("proc/cpuinfo", "processor\t: 0\nfeatures\t: fp asimd\n");
    EXPECT_EQ(readCpuName(tree.roots()), "n.a");
    tree.write("proc/cpuinfo", kCpuinfo);
    EXPECT_EQ(readCpuName(tree.roots()), "AMD Ryzen 9 7950X 16-Core Processor");
    tree.write("proc/cpuinfo", "model name\t: " + std::string(300, 'x') + "\n");
    EXPECT_EQ(readCpuName(tree.roots()), std::string(127, 'x'));
}

TEST(SystemInfo, PhysicalMemoryFromMeminfo)
{
    // Only a numeric MemTotal in kB counts; each case that yields 0 covers a missing key, a
    // non-number, a value above the uint32_t range (4294967295), or another unit. A missing
    // meminfo also gives 0.
    const struct {
        const char* content;
        uint32_t kb;
    } cases[] = {
        {"MemTotal:       24683616 kB\nMemFree:  1 kB\n", 24683616},
        {"MemFree:  1 kB\n", 0},
        {"MemTotal:       lots kB\n", 0},
        {"MemTotal:       99999999999 kB\n", 0},
        {"MemTotal:       2048 MB\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        FixtureTree tree;
        tree.write("proc/meminfo", c.content);
        EXPECT_EQ(readPhysicalMemoryKb(tree.roots()), c.kb);
    }
    FixtureTree missing;
    EXPECT_EQ(readPhysicalMemoryKb(missing.roots()), 0u);
}

TEST(SystemInfo, OperatingSystemTexts)
{
    // The full text is "Linux <release> <bits>-bit", with the distribution in brackets only when
    // it is not empty and "unknown" standing in for an empty release; the short text keeps only
    // the bit width.
    const struct {
        const char* release;
        int bits;
        const char* distribution;
        const char* full;
        const char* shortName;
    } cases[] = {
        {"6.1.0-18-amd64", 64, "Debian GNU/Linux 12 (bookworm)", "Linux 6.1.0-18-amd64 64-bit [Debian GNU/Linux 12 (bookworm)]",
            "Linux 64-bit"},
        {"5.15.0-91-generic", 32, "", "Linux 5.15.0-91-generic 32-bit", "Linux 32-bit"},
        {"", 64, "Arch Linux", "Linux unknown 64-bit [Arch Linux]", "Linux 64-bit"},
    };
    for (const auto& c : cases) {
        const OsNames names = formatOsNames(c.release, c.bits, c.distribution);
        EXPECT_EQ(names.fullName, c.full);
        EXPECT_EQ(names.shortName, c.shortName);
    }
}

TEST(SystemInfo, OperatingSystemFromProcfsAndOsRelease)
{
    // x86_64 maps to 64-bit and armv7l to 32-bit. PRETTY_NAME is used over NAME when both exist,
    // and single quotes are stripped like double ones. os-release text made only of '=' leaves no
    // bracket. Each write replaces the file, so osrelease stays as first written.
    FixtureTree tree;
    tree.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    tree.write("proc/sys/kernel/arch", "x86_64\n");
    tree.write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    EXPECT_EQ(describeOs(tree.roots()).fullName, "Linux 6.1.0-18-amd64 64-bit [Debian GNU/Linux 12 (bookworm)]");

    tree.write("proc/sys/kernel/arch", "armv7l\n");
    tree.write("etc/os-release", "NAME='Alpine Linux'\n");
    EXPECT_EQ(describeOs(tree.roots()).fullName, "Linux 6.1.0-18-amd64 32-bit [Alpine Linux]");

    tree.write("etc/os-release", std::string(100000, '='));
    EXPECT_EQ(describeOs(tree.roots()).fullName, "Linux 6.1.0-18-amd64 32-bit");
}

TEST(CpuSpeed, ReportedClockFromCpuinfoElseCpufreq)
{
    // cpuinfo_max_freq holds kHz (3600000 becomes 3600). A parsable "cpu MHz" in cpuinfo takes
    // precedence, with its fraction dropped (4491.540 becomes 4491). An unparsable one falls back
    // to cpufreq, and with neither there is no value.
    FixtureTree tree;
    EXPECT_FALSE(reportedCpuMhz(tree.roots()).has_value());
    tree.write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3600000\n");
    EXPECT_EQ(reportedCpuMhz(tree.roots()), 3600u);
    tree.write("proc/cpuinfo", kCpuinfo);
    EXPECT_EQ(reportedCpuMhz(tree.roots()), 4491u);
    tree.write("proc/cpuinfo", "cpu MHz\t\t: fast\n");
    EXPECT_EQ(reportedCpuMhz(tree.roots()), 3600u);
}

TEST(CpuSpeed, MeasuresARunningClock)
{
    // The fixture tree is empty, so the result has to come from timing the clock; only a plausible
    // range is asserted.
    FixtureTree tree;
    const uint32_t mhz = measureCpuSpeed(tree.roots());
    EXPECT_GT(mhz, 100u);
    EXPECT_LT(mhz, 20000u);
}

} // namespace
} // namespace Kestrixnm
