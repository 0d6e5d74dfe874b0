// The score server's check of a submission. The input is a record text: it
// is checked as the program would send it (encoded, with its right check
// sum), so the field checks see every input; and the raw input is checked as
// the encoded record itself, with the first line as the check sum.
#include "results/score_record.h"
#include "server/submission_check.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkSubmission(results::encodeSubmission(input), std::to_string(results::submissionCheckSum(input)));
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd != std::string::npos)
        checkSubmission(input.substr(lineEnd + 1), input.substr(0, lineEnd));
    return 0;
}
