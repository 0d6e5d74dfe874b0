// Diagnostic logs of the driver backends.
#include "sysinfo/diag_log.h"

#include <cstdarg>
#include <ctime>

namespace Kestrixnm {

// When disabled or when fopen fails, file_ stays null and every log call returns at once.
DiagLog::DiagLog(std::string path, bool enabled, bool append)
{
    if (enabled) {
        file_ = std::fopen(path.c_str(), append ? "a" : "w");
    }
}

DiagLog::~DiagLog()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void DiagLog::log(const char* format, ...)
{
    if (file_ == nullptr) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char message[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; a message past 4095
    // characters was cut by vsnprintf.
    std::fprintf(file_, "%i/%i/%i @ %.2i:%.2i:%.2i >> %s\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
        local.tm_min, local.tm_sec, message);
    std::fflush(file_);
}

DiagLog& nvidiaDiagLog()
{
    // Built on the first call and disabled, so this log opens no file.
    static DiagLog log("nvapi.log", false, false);
    return log;
}

DiagLog& amdDiagLog()
{
    static DiagLog log("adl.log", false, false);
    return log;
}

} // namespace Kestrixnm
