// Decoding and checking a submitted score record.
#include "server/submission_check.h"

#include "results/score_record.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Accepts an optional leading '-' followed only by digits, so "+5", " 5" and "5.0" are refused.
// The cap of 11 characters keeps strtoll inside long long: "-2147483648" is the longest int text
// (11) and "4294967295" (10) is the largest unsigned 32-bit value. The range test then narrows the
// result, e.g. "99999999999" fits the length but is refused for INT_MAX.
std::optional<long long> wholeNumber(const std::string& text, long long lowest, long long highest)
{
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    // A lone "-" is refused here; otherwise the digit scan starts after the sign. Leading zeros
    // such as "007" pass.
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9')
            return std::nullopt;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> intField(const std::string& text)
{
    const auto value = wholeNumber(text, INT_MIN, INT_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// "a_b_c": exactly count whole numbers.
std::optional<std::vector<int>> intGroup(const std::string& text, std::size_t count)
{
    // Splits on '_' and parses each piece as an int. An empty piece fails, so "1__2", "_1" and
    // "1_" are refused. Example with count 2: "30_75" gives {30, 75}, while "30_75_80" parses but
    // fails the count test.
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('_', start);
        const auto value = intField(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}

// A text as the program's filter leaves it: non-empty, at most maxLength of
// its characters.
bool filteredText(const std::string& text, std::size_t maxLength)
{
    // The text passes only if the filter would leave it unchanged, so any character or length the
    // filter would alter refuses the field instead of being silently rewritten.
    if (text.empty() || text.size() > maxLength)
        return false;
    return results::filterSubmissionText(text, maxLength) == text;
}

// Reads fields by index and remembers only the first refusal. Each getter still returns a
// placeholder (0, or zeros for a group) so the caller can read every field in a row and check
// refusal() once at the end. Indexes are not bounds-checked: the caller must have checked the
// field count first. fields_ is a reference, so the vector must outlive the reader.
class FieldReader {
public:
    explicit FieldReader(const std::vector<std::string>& fields)
        : fields_(fields)
    { }
    int number(int index)
    {
        const auto value = intField(fields_[static_cast<std::size_t>(index)]);
        if (!value)
            refuse("field " + std::to_string(index + 1) + " is not a whole number");
        return value.value_or(0);
    }
    std::vector<int> group(int index, std::size_t count)
    {
        auto values = intGroup(fields_[static_cast<std::size_t>(index)], count);
        if (!values)
            refuse("field " + std::to_string(index + 1) + " is not " + std::to_string(count) + " whole numbers");
        return values.value_or(std::vector<int>(count, 0));
    }
    std::string text(int index, std::size_t maxLength)
    {
        const std::string& value = fields_[static_cast<std::size_t>(index)];
        if (!filteredText(value, maxLength))
            refuse("field " + std::to_string(index + 1) + " is empty, too long or holds characters a record cannot carry");
        return value;
    }
    // "NULL" stands for a text the user left empty.
    std::string optionalText(int index, std::size_t maxLength)
    {
        // The marker must itself pass the text check, so an empty field is refused and the client
        // has to send "NULL" for a blank value.
        const std::string value = text(index, maxLength);
        return value == "NULL" ? std::string() : value;
    }
    // Takes three consecutive fields: vendor id, device id and a five-number group. An unused slot
    // is written as "0", "0", "0_0_0" and comes back all zeros without needing five figures. Any
    // other slot must carry exactly five numbers.
    ScoreGpu gpu(int index)
    {
        ScoreGpu g;
        g.vendorId = number(index);
        g.deviceId = number(index + 1);
        const std::string& figures = fields_[static_cast<std::size_t>(index + 2)];
        if (g.vendorId == 0 && g.deviceId == 0 && figures == "0_0_0")
            return g;
        const std::vector<int> v = group(index + 2, 5);
        g.coreClock = v[0];
        g.memoryClock = v[1];
        g.millivolts = v[2];
        g.temperature = v[3];
        g.load = v[4];
        return g;
    }
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    void refuse(const std::string& reason)
    {
        if (!refusal_)
            refusal_ = reason;
    }
    const std::vector<std::string>& fields_;
    std::optional<std::string> refusal_;
};

} // namespace

std::variant<ScoreEntry, SubmissionRefusal> checkSubmission(const std::string& d, const std::string& s)
{
    // Two hexadecimal characters per record byte, so the text may be at most twice the record's
    // byte cap. Empty input is refused before any decoding.
    if (d.empty() || d.size() > 2 * results::kMaxRecordBytes)
        return SubmissionRefusal {"the record is missing or longer than a record can be"};
    const auto record = results::decodeSubmission(d);
    if (!record)
        return SubmissionRefusal {"the record is not hexadecimal text"};
    // The sum is taken as decimal text in 0..UINT32_MAX and compared against a sum computed over
    // the decoded bytes. This happens before splitting, so a damaged record is refused as a whole
    // rather than field by field.
    const auto sum = wholeNumber(s, 0, UINT32_MAX);
    if (!sum || static_cast<std::uint32_t>(*sum) != results::submissionCheckSum(*record))
        return SubmissionRefusal {"wrong check sum"};
    const std::vector<std::string> fields = results::splitRecord(*record);
    // Every index read below depends on this count, up to 35 for the password.
    if (fields.size() != static_cast<std::size_t>(results::kScoreRecordFieldCount))
        return SubmissionRefusal {"wrong field count: " + std::to_string(fields.size())};

    FieldReader read(fields);
    ScoreEntry e;
    e.score = read.number(0);
    e.durationMs = read.number(1);
    e.timeBased = read.number(2);
    e.width = read.number(3);
    e.height = read.number(4);
    e.msaa = read.number(5);
    e.fullscreen = read.number(6);
    e.vendorId = read.number(7);
    e.deviceId = read.number(8);
    e.cpuSpeedMhz = read.number(9);
    e.gpuCount = read.number(10);
    e.nickname = read.text(11, 63);
    e.cpu = read.text(12, 127);
    e.os = read.text(13, 127);
    e.renderer = read.text(14, 127);
    e.drivers = read.text(15, 127);
    e.macAddress = read.text(16, 17);
    e.physxVersion = read.number(17);
    e.physxOnGpu = read.number(18);
    const std::vector<int> temperatures = read.group(19, 2);
    e.startTemperature = temperatures[0];
    e.endTemperature = temperatures[1];
    const std::vector<int> clocks = read.group(20, 3);
    e.coreClock = clocks[0];
    e.memoryClock = clocks[1];
    e.shaderClock = clocks[2];
    const std::vector<int> figures = read.group(21, e.runFigures.size());
    std::copy(figures.begin(), figures.end(), e.runFigures.begin());
    // Slot k uses fields 22+3k to 24+3k, so the four slots fill fields 22 to 33, just ahead of
    // e-mail (34) and password (35).
    for (std::size_t slot = 0; slot < e.gpus.size(); ++slot)
        e.gpus[slot] = read.gpu(22 + 3 * static_cast<int>(slot));
    e.email = read.optionalText(34, 31);
    e.password = read.optionalText(35, 31);
    // Only the first failing field is reported. The reason names the field's position, never its
    // content.
    if (read.refusal())
        return SubmissionRefusal {*read.refusal()};
    return e;
}
