// The score record's encoding, check sum, splitting and the answer's id.
#include "results/score_record.h"

#include <cstdio>
#include <cstdlib>

namespace results {

namespace {

// Accepts both letter cases, so decodeSubmission reads upper- and lower-case text alike; -1 marks
// any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// '|' is not kept, so user text can never add a field separator and shift the record's fields.
bool keptInSubmissionText(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '#' || c == '-' || c == '.'
        || c == '/' || c == '@';
}

} // namespace

std::uint32_t submissionCheckSum(std::string_view record)
{
    std::uint32_t sum = 0;
    for (const char c : record)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
    return sum;
}

std::string encodeSubmission(std::string_view record)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(record.size() * 2);
    for (const char c : record) {
        // Each byte is XORed with the mask, then written high nibble first: 'A' (0x41) ^ 0x5A =
        // 0x1B gives "1B".
        const unsigned char masked = static_cast<unsigned char>(c) ^ kSubmissionMask;
        hex += kDigits[masked >> 4];
        hex += kDigits[masked & 0x0F];
    }
    return hex;
}

std::optional<std::string> decodeSubmission(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string record;
    record.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // XOR undoes itself, so decodeSubmission(encodeSubmission(x)) gives back x.
        record += static_cast<char>(static_cast<unsigned char>((high << 4) | low) ^ kSubmissionMask);
    }
    return record;
}

std::string submissionTarget(std::string_view record)
{
    // The check sum is taken over the plain record, not the hexadecimal text, and is written in
    // decimal.
    return std::string(kSubmitPath) + "?d=" + encodeSubmission(record) + "&s=" + std::to_string(submissionCheckSum(record));
}

std::vector<std::string> splitRecord(std::string_view record)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = record.find('|', start);
        // With n bars there are always n + 1 fields: "a||b" gives "a", "" and "b", and an empty
        // text gives one empty field.
        fields.emplace_back(record.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

int parseScoreId(std::string_view reply)
{
    const std::size_t open = reply.find('[');
    if (open == std::string_view::npos)
        return -1;
    const std::size_t close = reply.find(']', open + 1);
    // close - open - 1 is the length between the brackets; "[]" passes and is read as 0, as is
    // "[abc]".
    if (close == std::string_view::npos || close - open - 1 > 31)
        return -1;
    const std::string digits(reply.substr(open + 1, close - open - 1));
    // strtoll saturates on overflow, so a huge number fails the range test and gives -1, as does a
    // negative one.
    const long long id = std::strtoll(digits.c_str(), nullptr, 10);
    return id < 0 || id > 0x7FFFFFFF ? -1 : static_cast<int>(id);
}

std::string filterSubmissionText(std::string_view source, std::size_t maxLength)
{
    // The cut to at most 127 characters comes before filtering, so with a limit of 63 the kept
    // text can be shorter than 63. Only an empty result becomes "NULL".
    const std::string_view taken = source.substr(0, maxLength < 127 ? maxLength : 127);
    std::string kept;
    for (const char c : taken) {
        if (keptInSubmissionText(c))
            kept += c;
    }
    return kept.empty() ? "NULL" : kept;
}

} // namespace results
