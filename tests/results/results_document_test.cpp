// The JSON results document against its schema, and its atomic write.
#include "results/results_document.h"

#include "json_schema_subset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The schema is read from the source tree on each call, so every test checks against the schema
// file kept in docs.
json schema() { return readJsonFile(CASCADIUM_SOURCE_DIR "/docs/results.schema.json"); }

// Nearly every field is set so that most of the document carries values. The end time is 72
// seconds after the start (1767225672 − 1767225600), which the first test expects as one minute
// twelve.
results::RunResults finishedBenchmarkWithOneGpu()
{
    results::RunResults r;
    r.programVersion = "1.4.0";
    r.finished = true;
    r.startTime = results::isoUtcTime(1767225600);
    r.endTime = results::isoUtcTime(1767225672);
    r.durationMs = 60000;
    r.elapsedMs = 60012;
    r.width = 1280, r.height = 1024;
    r.hardware = {"llvmpipe", "Mesa", "CPU", "2300 MHz", "24105 MB", "Linux", 2};
    r.gpus = {{"Radeon RX 6600", 0x1002, 0x73ff}};
    r.physxScore = 1234, r.graphicsScore = 567, r.globalScore = 1801;
    r.fps = {50, 56, 60};
    r.sps = {190, 205, 220};
    r.totalFrames = 5670, r.totalSteps = 12340;
    results::RunSample sample;
    sample.elapsedMs = 1000, sample.fps = 56, sample.sps = 205, sample.particles = 120000;
    // The std::nullopt in the third place comes out as a null memory_clock_mhz, and the 61.5 in
    // the first place comes out as temperature_c.
    sample.gpus = {{61.5f, 2044.0f, std::nullopt, 97.0f}};
    // Two equal samples, so that index 1 exists and the second one can be read.
    r.samples = {sample, sample};
    r.validationHash = "0123456789abcdef";
    return r;
}

TEST(ResultsDocument, FinishedBenchmarkFollowsTheSchema)
{
    const json document = json::parse(results::resultsDocument(finishedBenchmarkWithOneGpu(), core::StartupOptions {}));
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_EQ(document["scores"]["global"], 1801);
    EXPECT_EQ(document["run"]["start_time"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(document["run"]["end_time"], "2026-01-01T00:01:12Z");
    EXPECT_EQ(document["samples"][1]["gpus"][0]["temperature_c"], 61.5);
    EXPECT_TRUE(document["samples"][1]["gpus"][0]["memory_clock_mhz"].is_null()) << "a value not read is null";
    EXPECT_EQ(document["gpus"][0]["pci_vendor_id"], 0x1002);
    // The fixture never sets a fluid state hash, so the member is present but null.
    EXPECT_TRUE(document["fluid_state_hash"].is_null());
    EXPECT_EQ(document["validation_hash"], "0123456789abcdef");
}

TEST(ResultsDocument, SettingsAreEveryRowOfTheTable)
{
    core::StartupOptions options;
    options.max_time = 5000;
    options.submit_score_user_email = "someone@example.org";
    options.physx_fluid_velocity = 12.5f;
    // With empty run data, only the options feed this section, and values left at their defaults
    // (run_mode 2, headless 0) are written as well.
    const json settings = json::parse(results::resultsDocument(results::RunResults {}, options))["settings"];
    EXPECT_EQ(settings["max_time"], 5000);
    EXPECT_EQ(settings["submit_score_user_email"], "someone@example.org");
    EXPECT_EQ(settings["physx_fluid_velocity"], 12.5);
    EXPECT_EQ(settings["run_mode"], 2);
    EXPECT_EQ(settings["headless"], 0);
}

TEST(ResultsDocument, UnfinishedRunHasNoScoresAndStillFollowsTheSchema)
{
    results::RunResults r;
    r.programVersion = "1.4.0";
    r.runMode = core::RunMode::StabilityTest;
    // Start and end are the same instant and finished stays false. This is the case where the
    // scores must be null while the schema still holds.
    r.startTime = r.endTime = results::isoUtcTime(0);
    const json document = json::parse(results::resultsDocument(r, core::StartupOptions {}));
    EXPECT_EQ(schemaViolationText(schema(), document), "");
    EXPECT_TRUE(document["scores"]["global"].is_null());
    EXPECT_EQ(document["run"]["mode"], "stability_test");
}

TEST(ResultsDocument, HashesAreSixteenHexDigits)
{
    // The result is zero-padded to sixteen lower-case digits, so 0xABC becomes thirteen zeros
    // followed by abc.
    EXPECT_EQ(results::hashText(0), "0000000000000000");
    EXPECT_EQ(results::hashText(0xABCull), "0000000000000abc");
    EXPECT_EQ(results::hashText(0xFEDCBA9876543210ull), "fedcba9876543210");
}

// The validator itself finds what is wrong, so a passing document means something.
TEST(ResultsDocument, SchemaRefusesBrokenDocuments)
{
    const json good = json::parse(results::resultsDocument(finishedBenchmarkWithOneGpu(), core::StartupOptions {}));
    const struct {
        const char* pointer;
        json value;
        const char* expected;
    } cases[] = {
        {"/schema_version", 2, "/schema_version: is not 1"},
        {"/run/start_time", "1 Jan 2026", "/run/start_time: \"1 Jan 2026\" does not match"},
        {"/scores/global", -1, "/scores/global: -1 is below 0"},
        {"/scores/physx", "1234", "/scores/physx: \"1234\" is not of type"},
        {"/run/mode", "marathon", "/run/mode: \"marathon\" is not one of"},
        {"/samples/0/gpus/0/load_percent", "high", "/samples/0/gpus/0/load_percent: \"high\" is not of type"},
        {"/totals/extra", 1, "/totals/extra: is not allowed"},
        {"/settings/width", json::array(), "/settings/width: [] is not of type"},
    };
    for (const auto& c : cases) {
        // Each case breaks a fresh copy, so only one violation is present and its message can be
        // matched.
        json broken = good;
        // operator[] with a json_pointer creates a member that does not exist yet, which is how
        // /totals/extra gets added rather than replaced.
        broken[json::json_pointer(c.pointer)] = c.value;
        const std::string found = schemaViolationText(schema(), broken);
        EXPECT_NE(found.find(c.expected), std::string::npos) << c.pointer << "\n" << found;
    }
    json missing = good;
    // Removing a required member cannot be done by assigning through a pointer, so that case is
    // done separately.
    missing["run"].erase("end_time");
    EXPECT_NE(schemaViolationText(schema(), missing).find("/run: lacks \"end_time\""), std::string::npos);
}

struct AtomicWrite : ::testing::Test {
    // The process id and the test name keep concurrent test processes and the two tests apart. The
    // name is read during construction, when the current test is already set.
    fs::path dir = fs::temp_directory_path()
        / ("cascadium_results_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNothingElse)
{
    const fs::path path = dir / "results.json";
    // An existing file must be overwritten, not appended to or left beside the new one.
    std::ofstream(path) << "an older document";
    std::string error;
    ASSERT_TRUE(results::writeFileAtomically(path.string(), "{}\n", error)) << error;
    EXPECT_EQ(read(path), "{}\n");
    // Exactly one entry in the folder means no temporary file remains next to the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The replaced file must be readable by others, not only by its owner.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(AtomicWrite, FailureSaysWhyAndKeepsWhatWasThere)
{
    std::string error;
    // The parent folder does not exist, so the write fails and the error text must name the path.
    EXPECT_FALSE(results::writeFileAtomically((dir / "no such folder" / "results.json").string(), "{}\n", error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;

    // A folder where the file should be: the new text cannot replace it.
    const fs::path taken = dir / "taken.json";
    fs::create_directory(taken);
    EXPECT_FALSE(results::writeFileAtomically(taken.string(), "{}\n", error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    // The directory survives the failed replace.
    EXPECT_TRUE(fs::is_directory(taken));
    // The one entry is the taken directory itself: the first failure created nothing and the
    // second left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file is left";
}

} // namespace
