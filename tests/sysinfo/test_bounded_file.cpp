// Capped reads of system files: the whole file up to the cap, nothing past
// it, whatever the size against the pieces the file is read in.
#include <gtest/gtest.h>

#include "sysinfo/bounded_file.h"
#include "sysinfo/fixture_tree.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;

std::string bytesOfLength(std::size_t length)
{
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(i * 7 % 251); // NULs and line ends included
    }
    return text;
}

TEST(BoundedFile, WholeFileUpToTheCapNothingPastIt)
{
    const struct {
        std::size_t length, cap;
        bool read;
    } cases[] = {
        {0, 0, true},
        {1, 0, false},
        {10, 10, true},
        {11, 10, false},
        {40000, 40000, true},
        {40001, 40000, false},
        {39999, 40000, true},
        {16384, 16384, true},
        {16385, 16384, false},
        {32768, 100000, true},
        {200000, 4u << 20, true},
    };
    FixtureTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, cap " << c.cap);
        const std::string content = bytesOfLength(c.length);
        tree.write("file", content);
        const auto read = readBoundedFile(tree.root() / "file", c.cap);
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(*read, content);
        }
    }
    EXPECT_FALSE(readBoundedFile(tree.root() / "missing", 100).has_value());
}

TEST(BoundedFile, ProcfsFilesWithoutASizeReadWhole)
{
    const auto status = readBoundedFile("/proc/self/status", 1u << 20);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->rfind("Name:", 0), 0u);
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

} // namespace
} // namespace Kestrixnm
