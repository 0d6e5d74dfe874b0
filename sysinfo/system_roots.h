// Where the library reads the machine from: the sysfs and procfs roots, the
// os-release file, the PCI id database and the X display of the OpenGL probe.
// Tests point these at fixture trees; the program uses systemRoots().
#pragma once

#include <filesystem>
#include <string>

namespace Kestrixnm {

struct SystemRoots {
    std::filesystem::path sysfsRoot;
    std::filesystem::path procfsRoot;
    std::filesystem::path osReleasePath;
    std::filesystem::path pciIdsPath; // empty: no database
    std::string displayName; // X display of the OpenGL probe; empty: $DISPLAY
    std::filesystem::path nvmlLibraryPath; // NVIDIA's management library; empty: none
    // The processor's own brand string (CPUID) backs up /proc/cpuinfo; a run
    // on a fixture tree turns it off so that the tree alone decides.
    bool readCpuidBrand = true;
};

// The running machine's roots: /sys, /proc, the first os-release and PCI id
// database that exist, NVML by its library name. CASCADIUM_SYSFS_ROOT and
// CASCADIUM_NVML_LIBRARY in the environment replace the sysfs root and the
// NVML library (to run the program on a recorded machine or a stand-in driver).
SystemRoots systemRoots();

} // namespace Kestrixnm
