// A diagnostic text log for a driver backend: one time-stamped line per call,
// written only while the log is enabled. The program keeps both logs off.
#pragma once

#include <cstdio>
#include <string>

namespace Kestrixnm {

class DiagLog {
public:
    // An enabled log opens its file at once, appending or truncating.
    DiagLog(std::string path, bool enabled, bool append);
    ~DiagLog();
    DiagLog(const DiagLog&) = delete;
    DiagLog& operator=(const DiagLog&) = delete;

    bool enabled() const { return file_ != nullptr; }
    // "year/month/day @ hh:mm:ss >> message", flushed; nothing when disabled.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::FILE* file_ = nullptr;
};

DiagLog& nvidiaDiagLog(); // "nvapi.log"
DiagLog& amdDiagLog(); // "adl.log"

} // namespace Kestrixnm
