// The score server's check of submitted records, its database and pages:
// a record the program formats is taken whole, a damaged one is refused, and
// record texts reach HTML and JSON only escaped.
#include "results/score_record.h"
#include "results/score_submission.h"
#include "server/score_pages.h"
#include "server/score_store.h"
#include "server/submission_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Every field is filled with a distinct value so TakesTheProgramsRecord can compare them after the
// round trip. vendorId and deviceId are -1 to show that negative numbers survive. Only one GPU is
// given, so the second GPU slot of the checked entry must read as zeros.
results::SubmissionRecord sampleRecord()
{
    results::SubmissionRecord r;
    r.globalScore = 987;
    r.durationMs = 60000;
    r.width = 1920;
    r.height = 1080;
    r.fullscreen = 1;
    r.vendorId = -1;
    r.deviceId = -1;
    r.cpuSpeedMhz = 2900;
    r.gpuCount = 1;
    r.nickname = "tester";
    r.cpu = "Test CPU @ 2.90GHz";
    r.os = "Debian GNU/Linux 12";
    r.renderer = "llvmpipe";
    r.drivers = "Mesa 22.3.6";
    r.startTemperature = 45;
    r.endTemperature = 60;
    r.runFigures = {987, 400, 587, 60000, 7, 1, 0, 0, 1, 500, 1, 100, 40, 58, 1};
    r.gpus = {results::SubmissionGpu {0x10DE, 0x2204, 1700, 9500, 1050, 60, 97}};
    r.email = "me@example.org";
    r.password = "s3cret";
    return r;
}

// The MAC text is passed apart from the record and comes back as ScoreEntry::macAddress.
std::string sampleText() { return results::formatSubmissionRecord(sampleRecord(), "02-42-AC-11-00-02"); }

// This builds the two request values the way a client would: d is the encoded record and s is its
// check sum in decimal. A record checked through here therefore always has a matching sum, and
// only its content can be refused.
std::variant<ScoreEntry, SubmissionRefusal> check(const std::string& record)
{
    return checkSubmission(results::encodeSubmission(record), std::to_string(results::submissionCheckSum(record)));
}

TEST(SubmissionCheck, TakesTheProgramsRecord)
{
    const auto checked = check(sampleText());
    // On a refusal the reason is printed, so a failure shows which field was rejected.
    ASSERT_TRUE(std::holds_alternative<ScoreEntry>(checked)) << std::get<SubmissionRefusal>(checked).reason;
    const ScoreEntry& e = std::get<ScoreEntry>(checked);
    EXPECT_EQ(e.score, 987);
    EXPECT_EQ(e.width, 1920);
    EXPECT_EQ(e.vendorId, -1);
    EXPECT_EQ(e.nickname, "tester");
    EXPECT_EQ(e.cpu, "Test CPU @ 2.90GHz");
    EXPECT_EQ(e.macAddress, "02-42-AC-11-00-02");
    EXPECT_EQ(e.endTemperature, 60);
    EXPECT_EQ(e.runFigures[kFigureAvgFps], 58);
    EXPECT_EQ(e.gpus[0].deviceId, 0x2204);
    EXPECT_EQ(e.gpus[0].millivolts, 1050);
    // The sample has no second GPU, so that slot is expected to stay zero.
    EXPECT_EQ(e.gpus[1].vendorId, 0);
    EXPECT_EQ(e.email, "me@example.org");
    EXPECT_EQ(e.password, "s3cret");

    // Leaving out the e-mail and password is still a valid record, and an all-zero MAC text is
    // accepted too.
    results::SubmissionRecord anonymous = sampleRecord();
    anonymous.email.clear();
    anonymous.password.clear();
    const auto withoutLogin = check(results::formatSubmissionRecord(anonymous, "00-00-00-00-00-00"));
    ASSERT_TRUE(std::holds_alternative<ScoreEntry>(withoutLogin));
    EXPECT_EQ(std::get<ScoreEntry>(withoutLogin).email, "");
    EXPECT_EQ(std::get<ScoreEntry>(withoutLogin).password, "");
}

// Apart from the first two cases, each damaged record is summed afresh with submissionCheckSum. A
// refusal then has to come from the record's content and not from a sum that disagrees.
TEST(SubmissionCheck, RefusesDamagedRecords)
{
    const std::string good = sampleText();
    std::string nonNumeric = good;
    // This puts an 'x' inside the first three characters, so a field that should be numeric no
    // longer is.
    nonNumeric.replace(0, 3, "9x7");
    std::string longNickname = good;
    longNickname.replace(good.find("tester"), 6, std::string(64, 'n'));
    std::string badText = good;
    badText.replace(good.find("tester"), 6, "te<st");
    std::string badGroup = good;
    // Start and end temperature are written as one group joined by '_'. A third value makes the
    // group malformed.
    badGroup.replace(good.find("45_60"), 5, "45_60_1");
    const struct {
        const char* name;
        std::string d, s;
    } cases[] = {
        {"wrong check sum", results::encodeSubmission(good), std::to_string(results::submissionCheckSum(good) + 1)},
        {"check sum not a number", results::encodeSubmission(good), "abc"},
        {"truncated", results::encodeSubmission(good.substr(0, good.size() / 2)),
            std::to_string(results::submissionCheckSum(good.substr(0, good.size() / 2)))},
        {"a field too many", results::encodeSubmission(good + "|x"), std::to_string(results::submissionCheckSum(good + "|x"))},
        {"non-numeric number", results::encodeSubmission(nonNumeric), std::to_string(results::submissionCheckSum(nonNumeric))},
        {"over-long nickname", results::encodeSubmission(longNickname), std::to_string(results::submissionCheckSum(longNickname))},
        {"markup in a text", results::encodeSubmission(badText), std::to_string(results::submissionCheckSum(badText))},
        {"three temperatures", results::encodeSubmission(badGroup), std::to_string(results::submissionCheckSum(badGroup))},
        {"odd hex", results::encodeSubmission(good) + "A", std::to_string(results::submissionCheckSum(good))},
        {"not hex", "ZZ", "0"},
        {"empty", "", "0"},
        {"longer than any record", std::string(2 * results::kMaxRecordBytes + 2, 'A'), "0"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(std::holds_alternative<SubmissionRefusal>(checkSubmission(c.d, c.s))) << c.name;
}

TEST(ScoreStore, StoresFindsListsAndFilters)
{
    // The file name carries the process id, so concurrent test processes do not share a database.
    // It is removed before use in case an earlier run left it behind.
    const std::string path = (std::filesystem::temp_directory_path() / ("scores_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(path);
    {
        ScoreStore store;
        std::string error;
        ASSERT_TRUE(store.open(path, error)) << error;
        ScoreEntry first = std::get<ScoreEntry>(check(sampleText()));
        results::SubmissionRecord other = sampleRecord();
        other.globalScore = 2000;
        other.renderer = "GeForce RTX 3080";
        // This text contains a quote and SQL keywords. It must be stored as-is and found again
        // below as plain text.
        other.cpu = "Robert'); DROP TABLE scores;--";
        ScoreEntry second = std::get<ScoreEntry>(check(results::formatSubmissionRecord(other, "00-00-00-00-00-00")));
        // add returns row ids in insertion order starting at 1. Its second argument is a text
        // stored with the entry, empty for the first entry.
        const long long a = store.add(first, "");
        const long long b = store.add(second, "$argon2id$stand-in");
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        const auto found = store.find(a);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->entry.score, 987);
        EXPECT_EQ(found->entry.gpus[0].deviceId, 0x2204);
        EXPECT_EQ(found->entry.gpus[0].load, 97);
        EXPECT_EQ(found->entry.runFigures[kFigureAvgFps], 58);
        EXPECT_FALSE(store.find(99));

        // With a default query the highest score comes first (2000 before 987). Setting ascending
        // reverses this.
        EXPECT_EQ(store.list({}).front().entry.score, 2000);
        ScoreQuery ascending;
        ascending.ascending = true;
        EXPECT_EQ(store.list(ascending).front().entry.score, 987);
        ScoreQuery byRenderer;
        // "rtx" finds "GeForce RTX 3080", so the filter matches substrings regardless of case.
        byRenderer.renderer = "rtx";
        ASSERT_EQ(store.list(byRenderer).size(), 1u);
        ScoreQuery byCpu;
        byCpu.cpu = "drop table";
        ASSERT_EQ(store.list(byCpu).size(), 1u);
        ScoreQuery wildcard;
        wildcard.cpu = "%";
        // "%" finds nothing, so the filter text is taken literally and not as a pattern wildcard.
        EXPECT_EQ(store.list(wildcard).size(), 0u);
        EXPECT_EQ(store.count(), 2);
    }
    std::filesystem::remove(path);
}

TEST(ScorePages, EscapeEveryText)
{
    EXPECT_EQ(escapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    EXPECT_EQ(escapeJson("a\"b\\c\n<"), "a\\\"b\\\\c\\u000a\\u003c");
    StoredScore score;
    score.id = 7;
    score.entry.nickname = "<script>alert(1)</script>";
    score.entry.renderer = "\"quoted\"";
    const std::string page = scorePage(score);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    ScoreQuery query;
    query.renderer = "\"><b>";
    const std::string list = scoreListPage({score}, query);
    EXPECT_EQ(list.find("<script>"), std::string::npos);
    // The query text is echoed on the list page and must not appear unescaped either.
    EXPECT_EQ(list.find("\"><b>"), std::string::npos);
    EXPECT_EQ(scoreListJson({score}).find("<script>"), std::string::npos);
}

TEST(ScorePages, RedirectIdsOfTheProgramsLinks)
{
    const struct {
        long long id;
        const char* target;
    } cases[] = {{11, "/"}, {300, "/"}, {302, "/"}, {17, "/signup"}, {305, "/scores"}, {306, "/scores"}, {12, "/author"}, {600, "/author"}};
    for (const auto& c : cases)
        EXPECT_EQ(redirectTarget(c.id), std::optional<std::string>(c.target)) << c.id;
    EXPECT_FALSE(redirectTarget(0));
    EXPECT_FALSE(redirectTarget(999));
}

} // namespace
