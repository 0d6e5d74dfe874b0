// mvTraceMgr: formats each line with a time stamp and level name and writes
// it whole under a lock, flushing so a crash loses nothing already logged.
#include "engine/trace_mgr.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>

namespace Murvane_nsp {

namespace {

const char* levelName(int level)
{
    switch (level) {
    case MV_TRACE_ERROR:
        return "ERROR";
    case MV_TRACE_WARNING:
        return "WARNING";
    case MV_TRACE_INFO:
        return "INFO";
    default:
        // Any unknown level number is printed as "TRACE".
        return "TRACE";
    }
}

} // namespace

mvTraceMgr* mvTraceMgr::getInstance()
{
    static mvTraceMgr instance;
    return &instance;
}

mvTraceMgr::~mvTraceMgr() { closeLogFile(); }

void mvTraceMgr::setTraceLevel(MV_TRACE_LEVEL level)
{
    std::lock_guard lock(mutex_);
    traceLevel_ = level;
}

void mvTraceMgr::setLogFileName(const char* prefix)
{
    std::lock_guard lock(mutex_);
    // Reopening closes the previous file first. The prefix is joined directly, so "game_" opens
    // "game_log.txt". If the open fails the path is emptied and later lines are dropped.
    if (file_)
        std::fclose(file_);
    path_ = std::string(prefix ? prefix : "") + "log.txt";
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_)
        path_.clear();
}

std::string mvTraceMgr::getLogFilePath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void mvTraceMgr::closeLogFile()
{
    // Takes the lock itself; the destructor relies on this.
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

void mvTraceMgr::logTrace(MV_TRACE_LEVEL level, const char* format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    // Messages longer than 4095 characters are cut short by vsnprintf.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    timeval now {};
    // Formatting and the time stamp happen before locking to keep the lock short. As a result,
    // lines from different threads can land slightly out of stamp order.
    gettimeofday(&now, nullptr);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::lock_guard lock(mutex_);
    // Levels compare numerically (ERROR 1, WARNING 2, INFO 4). A trace level of WARNING writes
    // ERROR and WARNING lines and drops INFO.
    if (!file_ || level > traceLevel_)
        return;
    // Milliseconds come from microseconds; for example, 123456 µs prints as ".123".
    std::fprintf(file_, "%s.%03ld [%s] %s\n", stamp, static_cast<long>(now.tv_usec / 1000), levelName(level), message);
    std::fflush(file_);
}

} // namespace Murvane_nsp
