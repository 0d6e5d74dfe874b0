// dlopen-based loading of a driver library.
#include "sysinfo/shared_library.h"

#include <dlfcn.h>

namespace Kestrixnm {

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(const std::filesystem::path& path)
{
    close();
    // RTLD_NOW resolves every symbol at open, so a library with unmet dependencies fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void SharedLibrary::close()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::address(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

} // namespace Kestrixnm
