// Diagnostic logs: nothing while disabled, one stamped line per call when on.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "sysinfo/diag_log.h"
#include "sysinfo/fixture_tree.h"

namespace Kestrixnm {
namespace {

// Reads the whole file into one string so that the tests can compare its full content at once.
std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DiagLog, DisabledLogsWriteNothing)
{
    sysinfo_test::FixtureTree tree;
    const auto path = tree.root() / "off.log";
    {
        // With the enable flag false, nothing is written and the file is not even created, as the
        // exists check after the scope shows.
        DiagLog log(path.string(), false, false);
        log.log("value %d", 1);
        EXPECT_FALSE(log.enabled());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The two shared vendor logs are expected to be off in this test run.
    EXPECT_FALSE(nvidiaDiagLog().enabled());
    EXPECT_FALSE(amdDiagLog().enabled());
}

TEST(DiagLog, EnabledLogWritesStampedLines)
{
    sysinfo_test::FixtureTree tree;
    const auto path = tree.root() / "on.log";
    tree.write("on.log", "earlier\n");
    {
        // Both flags true: the log is enabled and appends, so "earlier" survives. Each call adds a
        // line made of the date, " @ ", the time, " >> " and the formatted message.
        DiagLog log(path.string(), true, true);
        log.log("Found: %d adapters", 2);
    }
    const std::regex line(R"(earlier\n\d{4}/\d{1,2}/\d{1,2} @ \d\d:\d\d:\d\d >> Found: 2 adapters\n)");
    EXPECT_TRUE(std::regex_match(contentOf(path), line)) << contentOf(path);
    {
        // Enabled but not appending: constructing the log empties the file even though nothing is
        // logged.
        DiagLog truncating(path.string(), true, false);
    }
    EXPECT_EQ(contentOf(path), "");
}

} // namespace
} // namespace Kestrixnm
