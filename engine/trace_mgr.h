// mvTraceMgr: the engine's trace log. Every log line of the program goes
// through it; lines are written whole and flushed, from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace Murvane_nsp {

enum MV_TRACE_LEVEL { MV_TRACE_ERROR = 1, MV_TRACE_WARNING = 2, MV_TRACE_INFO = 4 };

class mvTraceMgr {
public:
    static mvTraceMgr* getInstance();

    // Lines whose level is above the trace level are dropped.
    void setTraceLevel(MV_TRACE_LEVEL level);
    // Opens (truncating) "<prefix>log.txt" in the working directory; lines
    // logged before a file is open are dropped.
    void setLogFileName(const char* prefix);
    void logTrace(MV_TRACE_LEVEL level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Path of the open log file, empty when none.
    std::string getLogFilePath() const;
    void closeLogFile();

private:
    mvTraceMgr() = default;
    ~mvTraceMgr();

    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string path_;
    int traceLevel_ = MV_TRACE_ERROR;
};

} // namespace Murvane_nsp
