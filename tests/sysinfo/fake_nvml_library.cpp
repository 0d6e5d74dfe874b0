// Loading the stand-in NVML for a test.
#include "sysinfo/fake_nvml_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sysinfo_test {

FakeNvmlLibrary::FakeNvmlLibrary(std::string path)
    : path_(std::move(path))
{
    // RTLD_NOW resolves every symbol at load, so a library with a missing symbol fails here and
    // not at a later call.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load " + path_);
    }
    auto tableOf = reinterpret_cast<fake_nvml::Table* (*)()>(dlsym(handle_, "fakeNvmlTable"));
    if (tableOf == nullptr) {
        throw std::runtime_error(path_ + " has no answer table");
    }
    table_ = tableOf();
    *table_ = fake_nvml::Table {};
}

FakeNvmlLibrary::~FakeNvmlLibrary() { dlclose(handle_); }

fake_nvml::Device fakeDevice(unsigned pciDeviceId, unsigned bus, const char* name)
{
    fake_nvml::Device d {};
    d.pciDeviceId = pciDeviceId;
    d.bus = bus;
    // The bus is written as two uppercase hex digits, so bus 10 gives "00000000:0A:00.0". A name
    // longer than 95 characters is cut short.
    std::snprintf(d.busId, sizeof d.busId, "00000000:%02X:00.0", bus);
    std::snprintf(d.name, sizeof d.name, "%s", name);
    return d;
}

} // namespace sysinfo_test
