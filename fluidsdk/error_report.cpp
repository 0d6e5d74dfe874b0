// Formats refusal messages for the caller's output stream.
#include "fluidsdk/error_report.h"

#include <cstdarg>
#include <cstdio>

namespace fluidsdk {

void ErrorReport::refuse(const char* format, ...) const
{
    if (!stream_)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    stream_->reportError(text);
}

} // namespace fluidsdk
