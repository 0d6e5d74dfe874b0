// The score record's text, filter, encoding, check sum and the answer's id.
#include "results/score_record.h"
#include "results/score_submission.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(ScoreRecord, CheckSumAddsTheBytesAsSigned)
{
    // The bytes are summed as signed chars: 97+98+99+124+49 = 467 for abc|1, and an empty text
    // sums to 0.
    EXPECT_EQ(results::submissionCheckSum("abc|1"), 467u);
    EXPECT_EQ(results::submissionCheckSum(""), 0u);
    // 0xB0 counts as -80.
    EXPECT_EQ(results::submissionCheckSum("\xB0"), static_cast<std::uint32_t>(-80));
}

TEST(ScoreRecord, EncodingMasksEachByteIntoTwoUpperCaseDigits)
{
    // Each byte is XORed with 0x5A and written as two upper-case hex digits: b 0x62 becomes 38, c
    // becomes 39, | 0x7C becomes 26 and 1 0x31 becomes 6B.
    const std::string hex = results::encodeSubmission("abc|1");
    EXPECT_EQ(hex.size(), 10u);
    EXPECT_EQ(hex.substr(0, 2), "3B"); // 'a' (0x61) ^ 0x5A
    EXPECT_EQ(hex, "3B3839266B");
    EXPECT_EQ(results::decodeSubmission(hex), std::optional<std::string>("abc|1"));
    // Decoding also accepts lower-case digits, while an odd length or a non-hex digit gives no
    // value.
    EXPECT_EQ(results::decodeSubmission("3b3839266b"), std::optional<std::string>("abc|1"));
    EXPECT_FALSE(results::decodeSubmission("3B3"));
    EXPECT_FALSE(results::decodeSubmission("3G"));
    // The target carries the encoded record as d and the checksum 467 as s.
    EXPECT_EQ(results::submissionTarget("abc|1"), "/benchmarks/cascadium_140_submit.php?d=3B3839266B&s=467");
}

TEST(ScoreRecord, ScoreIdOfTheAnswer)
{
    // The id is the number in the first [ ] pair, and a ] that comes before any [ is skipped. Text
    // that is not a number gives 0, while a missing bracket, a negative number or one beyond the
    // int range gives -1.
    const struct {
        const char* reply;
        int id;
    } cases[] = {
        {"[12345]", 12345}, {"<html>Thanks! [12345] and [7]</html>", 12345}, {"no brackets here", -1}, {"[12345", -1}, {"12345]", -1},
        {"][12]", 12}, {"[abc]", 0}, {"[]", 0}, {"[-5]", -1}, {"[99999999999]", -1},
        {"[1234567890123456789012345678901]", -1}, // 31 characters: a number beyond the int range
        {"[12345678901234567890123456789012]", -1}, // 32 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(results::parseScoreId(c.reply), c.id) << c.reply;
}

TEST(ScoreRecord, FilterKeepsLettersDigitsAndAFewSigns)
{
    // Letters, digits, space and @ # / . - are kept, and other bytes (| _ ( ) < > and 0xE9) are
    // dropped. The rest is cut to maxLength, and an empty result becomes NULL.
    const struct {
        std::string source;
        std::size_t maxLength;
        std::string kept;
    } cases[] = {
        {"", 127, "NULL"},
        {"|_|", 127, "NULL"},
        {"Ann|a_Lee", 63, "AnnaLee"},
        {"me@example.org", 31, "me@example.org"},
        {"Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz", 127, "IntelR CoreTM i7-4770 CPU @ 3.40GHz"},
        {"a#b/c.d-e f", 127, "a#b/c.d-e f"},
        {"caf\xE9<script>", 127, "cafscript"},
        {std::string(200, 'x'), 127, std::string(127, 'x')},
        {std::string(40, 'y'), 31, std::string(31, 'y')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results::filterSubmissionText(c.source, c.maxLength), c.kept) << c.source;
}

// The two GPUs have different device ids so their slots can be told apart. runFigures holds
// fifteen values, which are joined by underscores into one field.
results::SubmissionRecord twoGpuRecord()
{
    results::SubmissionRecord r;
    r.globalScore = 1234;
    r.durationMs = 60000;
    r.width = 1920;
    r.height = 1080;
    r.fullscreen = 1;
    r.vendorId = 0x10DE;
    r.deviceId = 0x1B80;
    r.cpuSpeedMhz = 3400;
    r.gpuCount = 2;
    r.cpu = "AMD Ryzen 7";
    r.os = "Debian GNU/Linux 12 (bookworm)";
    r.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    r.drivers = "Mesa 22.3.6";
    r.startTemperature = 40;
    r.endTemperature = 71;
    r.coreClock = 1900;
    r.memoryClock = 5000;
    r.runFigures = {1234, 600, 634, 60000, 7, 1, 0, 0, 15, 500, 1, 100, 30, 31, 1};
    r.gpus = {results::SubmissionGpu {0x10DE, 0x1B80, 1900, 5000, 1050, 71, 99},
        results::SubmissionGpu {0x10DE, 0x1B81, 1800, 4000, 1000, 65, 98}};
    return r;
}

TEST(ScoreRecord, RecordTextHasItsThirtySixFields)
{
    const std::string text = results::formatSubmissionRecord(twoGpuRecord(), "00-11-22-AA-BB-CC");
    const std::vector<std::string> fields = results::splitRecord(text);
    ASSERT_EQ(fields.size(), 36u) << text;
    // Ids are written in decimal: 0x10DE is 4318 and 0x1B80 is 7040. The forty characters end
    // inside the tenth field.
    EXPECT_EQ(text.substr(0, 40), "1234|60000|1|1920|1080|0|1|4318|7040|340");
    // An empty nickname is sent as Anonymous, while an empty email and password become NULL in the
    // last two fields.
    EXPECT_EQ(fields[11], "Anonymous");
    EXPECT_EQ(fields[12], "AMD Ryzen 7");
    // The filter drops the parentheses and keeps the rest of the OS and renderer text.
    EXPECT_EQ(fields[13], "Debian GNU/Linux 12 bookworm");
    EXPECT_EQ(fields[14], "llvmpipe LLVM 15.0.6 256 bits");
    EXPECT_EQ(fields[16], "00-11-22-AA-BB-CC");
    EXPECT_EQ(fields[17], "0");
    EXPECT_EQ(fields[18], "1");
    EXPECT_EQ(fields[19], "40_71");
    EXPECT_EQ(fields[20], "1900_5000_0");
    EXPECT_EQ(fields[21], "1234_600_634_60000_7_1_0_0_15_500_1_100_30_31_1");
    EXPECT_EQ(fields[22] + "|" + fields[23] + "|" + fields[24], "4318|7040|1900_5000_1050_71_99");
    // The second GPU's device id 0x1B81 appears as 7041 in the second slot.
    EXPECT_EQ(fields[25] + "|" + fields[26] + "|" + fields[27], "4318|7041|1800_4000_1000_65_98");
    // Slots 3 and 4 without a GPU.
    EXPECT_EQ(fields[28] + "|" + fields[29] + "|" + fields[30], "0|0|0_0_0");
    EXPECT_EQ(fields[31] + "|" + fields[32] + "|" + fields[33], "0|0|0_0_0");
    EXPECT_EQ(fields[34], "NULL");
    EXPECT_EQ(fields[35], "NULL");
}

TEST(ScoreRecord, UserTextsArriveWithoutSeparators)
{
    results::SubmissionRecord r = twoGpuRecord();
    // Pipe and underscore separate the record's fields and parts, so user text loses them before
    // it is joined.
    r.nickname = "pi|pe_r";
    r.email = "a|b_c@d.e";
    r.password = "s3cr|e_t";
    const std::vector<std::string> fields = results::splitRecord(results::formatSubmissionRecord(r, "00-00-00-00-00-00"));
    ASSERT_EQ(fields.size(), 36u);
    EXPECT_EQ(fields[11], "piper");
    EXPECT_EQ(fields[34], "abc@d.e");
    EXPECT_EQ(fields[35], "s3cret");
}

TEST(ScoreRecord, LongestTextsStayWithinTheBounds)
{
    results::SubmissionRecord r = twoGpuRecord();
    for (std::string* text : {&r.nickname, &r.cpu, &r.os, &r.renderer, &r.drivers, &r.email, &r.password})
        *text = std::string(5000, 'W');
    // Every number is set to -2147483647, the widest int text, and nine GPUs are given. Only four
    // slots are written, so the field count stays 36 and the whole record still fits
    // kMaxRecordBytes.
    r.gpus.resize(9, results::SubmissionGpu {-2147483647, -2147483647, -2147483647, -2147483647, -2147483647, -2147483647, -2147483647});
    r.runFigures.fill(-2147483647);
    const std::string text = results::formatSubmissionRecord(r, std::string(100, 'F'));
    EXPECT_LE(text.size(), results::kMaxRecordBytes);
    const std::vector<std::string> fields = results::splitRecord(text);
    ASSERT_EQ(fields.size(), 36u);
    // The text limits per field are: nickname 63, cpu 127, hardware address 17 (six two-digit
    // bytes and five dashes), and email and password 31 each.
    EXPECT_EQ(fields[11].size(), 63u);
    EXPECT_EQ(fields[12].size(), 127u);
    EXPECT_EQ(fields[16].size(), 17u);
    EXPECT_EQ(fields[34].size(), 31u);
    EXPECT_EQ(fields[35].size(), 31u);
}

TEST(ScoreRecord, HardwareAddressIsSixHexBytes)
{
    std::string mac;
    // The call must return 0 and fill the text with six upper-case hex bytes joined by dashes.
    EXPECT_EQ(results::readMacAddress(mac), 0);
    EXPECT_TRUE(std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;
}

TEST(ScoreRecord, ScorePageAddress)
{
    // The page path is appended after the base address's trailing slash without doubling it.
    EXPECT_EQ(results::scorePageAddress("http://127.0.0.1:8080/", 42), "http://127.0.0.1:8080/benchmarks/cascadium_140_score.php?id=42");
}

} // namespace
