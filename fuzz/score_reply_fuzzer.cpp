// The program's reading of the score server's answer: any bytes, as many as
// the program keeps.
#include "results/score_record.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size < results::kMaxReplyBytes ? size : results::kMaxReplyBytes);
    const int id = results::parseScoreId(reply);
    if (id < -1)
        __builtin_trap();
    return 0;
}
