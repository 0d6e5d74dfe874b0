// The running machine's source locations.
#include "sysinfo/system_roots.h"

#include <cstdlib>
#include <initializer_list>
#include <system_error>

namespace Kestrixnm {
namespace {

// Returns the first candidate that is a regular file; a check that errors counts as absent, and no
// match gives an empty path.
std::filesystem::path firstExisting(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return {};
}

} // namespace

SystemRoots systemRoots()
{
    SystemRoots roots;
    roots.sysfsRoot = "/sys";
    roots.procfsRoot = "/proc";
    roots.osReleasePath = firstExisting({"/etc/os-release", "/usr/lib/os-release"});
    roots.pciIdsPath = firstExisting({"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"});
    roots.nvmlLibraryPath = "libnvidia-ml.so.1";
    // Only sysfs and the NVML library can be moved by the environment, and only by a non-empty
    // value; procfs, os-release and pci.ids stay as chosen above, and displayName stays empty,
    // deferring to $DISPLAY.
    if (const char* sysfs = std::getenv("CASCADIUM_SYSFS_ROOT"); sysfs != nullptr && *sysfs != '\0') {
        roots.sysfsRoot = sysfs;
    }
    if (const char* nvml = std::getenv("CASCADIUM_NVML_LIBRARY"); nvml != nullptr && *nvml != '\0') {
        roots.nvmlLibraryPath = nvml;
    }
    return roots;
}

} // namespace Kestrixnm
