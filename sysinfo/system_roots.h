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
    std::filesystem::path pciIdsPath;  // empty: no database
    std::string displayName;           // X display of the OpenGL probe; empty: $DISPLAY
    // The processor's own brand string (CPUID) backs up /proc/cpuinfo; a run
    // on a fixture tree turns it off so that the tree alone decides.
    bool readCpuidBrand = true;
};

// The running machine's roots: /sys, /proc, the first os-release and PCI id
// database that exist.
SystemRoots systemRoots();

}  // namespace Kestrixnm
