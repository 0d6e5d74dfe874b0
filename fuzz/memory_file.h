// A file held in memory with a path the readers can open, for harnesses whose
// reader takes a file name: rewriting it costs no disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzing {

class MemoryFile {
public:
    explicit MemoryFile(const char* name)
        : fd_(memfd_create(name, MFD_CLOEXEC))
        , path_("/proc/self/fd/" + std::to_string(fd_))
    {
        if (fd_ < 0)
            std::abort();
    }

    void replace(const std::uint8_t* data, std::size_t size) const
    {
        if (ftruncate(fd_, 0) != 0 || (size > 0 && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
    }
    void replace(const std::string& text) const { replace(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

    const char* path() const { return path_.c_str(); }

private:
    int fd_;
    std::string path_;
};

} // namespace fuzzing
