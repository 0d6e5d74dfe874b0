// A shared library opened at run time (a GPU driver's library): absent or
// unloadable means "no such driver", and each entry point is looked up alone.
#pragma once

#include <filesystem>

namespace Kestrixnm {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens path (a bare name goes through the loader's search); false when
    // it cannot be opened. A library opened before is closed first.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    // The entry point as a function pointer of type Fn; null when absent.
    template <typename Fn> Fn entry(const char* name) const { return reinterpret_cast<Fn>(address(name)); }

private:
    void* address(const char* name) const;
    void* handle_ = nullptr;
};

} // namespace Kestrixnm
