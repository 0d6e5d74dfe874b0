// A stand-in GPU driver for the information library: it lists the GPUs a test
// gives it and answers their readings from per-GPU scripts, so the program's
// monitoring runs through the real library facade on a machine without GPUs.
#pragma once

#include "sysinfo/gpu_backend.h"
#include "sysinfo/kestrix_info.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FakeGpu {
    std::string name;
    uint32_t pciVendor = 0x10DE;
    uint32_t pciDevice = 0x1234;
    // Temperatures answered in turn, the last one repeated; nullopt: the reading fails.
    std::deque<std::optional<float>> temperatures;
    std::vector<Kestrixnm::PerfLevel> perfLevels; // AMD: the levels listed
    bool clocksFail = false;
    float core = 0, memory = 0, voltage = 0; // NVIDIA: the current level's clocks
};

class FakeGpuBackend final : public Kestrixnm::GpuBackend {
public:
    FakeGpuBackend(Kestrixnm::GpuSource source, std::vector<FakeGpu>* gpus)
        : source_(source)
        , gpus_(gpus)
    { }

    Kestrixnm::GpuSource source() const override { return source_; }
    void detect(Kestrixnm::GpuList& list) override
    {
        for (std::size_t i = 0; i < gpus_->size(); ++i) {
            auto entry = std::make_unique<Kestrixnm::GpuEntry>();
            entry->source = source_;
            entry->busId = static_cast<int32_t>(i);
            entry->name = (*gpus_)[i].name;
            entry->pciVendor = (*gpus_)[i].pciVendor;
            entry->pciDevice = (*gpus_)[i].pciDevice;
            list.push_back(std::move(entry));
        }
    }
    bool readTemperatures(Kestrixnm::GpuEntry& entry) override
    {
        FakeGpu& gpu = of(entry);
        if (gpu.temperatures.empty())
            return false;
        const std::optional<float> reading = gpu.temperatures.front();
        if (gpu.temperatures.size() > 1)
            gpu.temperatures.pop_front();
        if (!reading)
            return false;
        entry.gpuTemp = *reading;
        return true;
    }
    bool readPerfLevels(Kestrixnm::GpuEntry& entry) override
    {
        FakeGpu& gpu = of(entry);
        if (gpu.clocksFail || gpu.perfLevels.empty())
            return false;
        entry.perfLevels = gpu.perfLevels;
        return true;
    }
    bool readCurrentClocks(Kestrixnm::GpuEntry& entry, int32_t& level, float& core, float& memory, float&, float& voltage) override
    {
        FakeGpu& gpu = of(entry);
        if (gpu.clocksFail)
            return false;
        level = 0;
        core = gpu.core, memory = gpu.memory, voltage = gpu.voltage;
        return true;
    }
    bool readFan(Kestrixnm::GpuEntry&) override { return false; }
    bool readUsage(Kestrixnm::GpuEntry&) override { return false; }

private:
    FakeGpu& of(const Kestrixnm::GpuEntry& entry) { return (*gpus_)[static_cast<std::size_t>(entry.busId)]; }

    Kestrixnm::GpuSource source_;
    std::vector<FakeGpu>* gpus_;
};

// Starts the process-wide library with the fake driver on an empty machine
// tree (no OpenGL probe); destroy it with KestrixInfo::destroyInstance.
inline void startLibraryWithFakeGpus(Kestrixnm::GpuSource source, std::vector<FakeGpu>* gpus, const std::filesystem::path& emptyRoot)
{
    Kestrixnm::KestrixInfo* info = Kestrixnm::KestrixInfo::getInstance();
    Kestrixnm::SystemRoots roots;
    roots.sysfsRoot = emptyRoot / "sys";
    roots.procfsRoot = emptyRoot / "proc";
    roots.osReleasePath = emptyRoot / "os-release";
    roots.displayName = ":9871";
    roots.readCpuidBrand = false;
    info->setSystemRoots(roots);
    info->addGpuBackend(std::make_unique<FakeGpuBackend>(source, gpus));
    info->initialise(0, 0, 32, 32, 0, 0, false);
}
