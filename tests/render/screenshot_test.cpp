// Screenshot names: numbering, probing past existing files, capital C.
#include "render/screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Each test runs inside a fresh directory under /tmp that is made the current directory, so the
// relative names that nextScreenshotName probes and returns resolve there and not in the build
// tree.
struct ScreenshotNames : ::testing::Test {
    std::string previous = fs::current_path().string();
    std::string dir;
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array and
        // not a string literal.
        char pattern[] = "/tmp/cascadium_shots_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // The previous directory is restored first, so the process is not left inside the
        // directory that remove_all deletes.
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    static void touch(const char* name) { std::ofstream(name) << "x"; }
};

TEST_F(ScreenshotNames, TableOfExistingFiles)
{
    struct Case {
        std::vector<const char*> existing;
        unsigned counter;
        const char* expectedName;
        unsigned expectedCounter;
    };
    // With cascadium_000000.jpg present and counter 0, the lower-case probe is taken, so the next
    // probe uses a capital C and counter 1, giving ./Cascadium_000001.jpg with the counter left at
    // 1.
    const Case cases[] = {
        {{}, 0, "./cascadium_000000.jpg", 0},
        {{}, 1, "./cascadium_000001.jpg", 1},
        {{"cascadium_000000.jpg"}, 0, "./Cascadium_000001.jpg", 1},
        {{"cascadium_000000.jpg", "Cascadium_000001.jpg", "Cascadium_000002.jpg"}, 0, "./Cascadium_000003.jpg", 3},
        // Only the first probe uses the lower-case name.
        {{"cascadium_000000.jpg", "cascadium_000001.jpg"}, 0, "./Cascadium_000001.jpg", 1},
        {{}, 1234567, "./cascadium_1234567.jpg", 1234567},
    };
    // Files from the previous case are removed first; otherwise they would push the probing
    // further along.
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove(entry.path());
        for (const char* name : c.existing)
            touch(name);
        // The counter is passed by reference and advanced past taken names, so a copy keeps the
        // const table intact.
        unsigned counter = c.counter;
        EXPECT_EQ(render::nextScreenshotName(counter), c.expectedName);
        EXPECT_EQ(counter, c.expectedCounter);
    }
}
