// The tests' handle on a stand-in NVML library: loads it (the backend then
// shares the same loaded copy) and gives its answer table.
#pragma once

#include <string>

#include "sysinfo/fake_nvml.h"

namespace sysinfo_test {

class FakeNvmlLibrary {
public:
    explicit FakeNvmlLibrary(std::string path);
    ~FakeNvmlLibrary();
    FakeNvmlLibrary(const FakeNvmlLibrary&) = delete;
    FakeNvmlLibrary& operator=(const FakeNvmlLibrary&) = delete;

    const std::string& path() const { return path_; }
    fake_nvml::Table& table() const { return *table_; }

private:
    std::string path_;
    void* handle_ = nullptr;
    fake_nvml::Table* table_ = nullptr;
};

// A device of the table with its ids, bus, name and one level per state.
fake_nvml::Device fakeDevice(unsigned pciDeviceId, unsigned bus, const char* name);

} // namespace sysinfo_test
