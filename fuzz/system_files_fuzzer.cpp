// The procfs, sysfs and os-release readers: the input's parts (see
// splitParts) are, in order, /proc/cpuinfo, /proc/meminfo,
// /proc/sys/kernel/osrelease, /proc/sys/kernel/arch, os-release, cpu0's
// cpufreq maximum and the version of the kernel module "drv"; a missing part
// is a missing file.
#include "fuzz/fixture_tree.h"
#include "sysinfo/cpu_speed.h"
#include "sysinfo/driver_texts.h"
#include "sysinfo/system_info.h"

#include <array>

namespace {

const std::array<const char*, 7> kFiles = {
    "proc/cpuinfo",
    "proc/meminfo",
    "proc/sys/kernel/osrelease",
    "proc/sys/kernel/arch",
    "etc/os-release",
    "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
    "sys/module/drv/version",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzing::FixtureTree tree;
    const auto parts = fuzzing::splitParts(data, size);
    for (std::size_t i = 0; i < kFiles.size(); ++i)
        tree.put(kFiles[i], i < parts.size() ? std::optional(parts[i]) : std::nullopt);

    Kestrixnm::SystemRoots roots;
    roots.procfsRoot = tree.root() / "proc";
    roots.sysfsRoot = tree.root() / "sys";
    roots.osReleasePath = tree.root() / "etc/os-release";
    roots.readCpuidBrand = false;

    Kestrixnm::readCpuName(roots);
    Kestrixnm::readPhysicalMemoryKb(roots);
    Kestrixnm::describeOs(roots);
    Kestrixnm::reportedCpuMhz(roots);
    Kestrixnm::kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, "drv");
    return 0;
}
