// The score record's wire form, shared by the program and the score server:
// 36 fields joined by '|', each byte added (as a signed 8-bit value) to a
// 32-bit check sum, masked and written as two upper-case hexadecimal digits;
// the request that carries it; and the score id in the server's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace results {

inline constexpr int kScoreRecordFieldCount = 36;
inline constexpr unsigned char kSubmissionMask = 0x5A;
inline constexpr const char* kSubmitPath = "/benchmarks/cascadium_140_submit.php";
inline constexpr const char* kScorePagePath = "/benchmarks/cascadium_140_score.php";
// The longest record text the bounds of its fields allow, with room to spare.
inline constexpr std::size_t kMaxRecordBytes = 2048;
// The longest answer the program reads.
inline constexpr std::size_t kMaxReplyBytes = 4095;

// The byte sum of the record text, each byte taken as signed.
std::uint32_t submissionCheckSum(std::string_view record);
// The masked record as hexadecimal text, twice its length.
std::string encodeSubmission(std::string_view record);
// The record back from its hexadecimal text; nothing when the text has an odd
// length or a character that is not a hexadecimal digit.
std::optional<std::string> decodeSubmission(std::string_view hex);

// The request target: path, "?d=" the encoded record, "&s=" the check sum.
std::string submissionTarget(std::string_view record);

// The fields of a record text, split at every '|'.
std::vector<std::string> splitRecord(std::string_view record);

// The score id in an answer: the text between the first '[' and the first
// ']' after it, read as a decimal number (0 when it is none); -1 when a
// bracket is missing, more than 31 characters lie between them or the number
// is negative or beyond the int range.
int parseScoreId(std::string_view reply);

// Up to 127 characters of source (fewer when maxLength is smaller) with only
// letters, digits, space and "#-./@" kept; "NULL" when nothing is left.
std::string filterSubmissionText(std::string_view source, std::size_t maxLength = 127);

} // namespace results
