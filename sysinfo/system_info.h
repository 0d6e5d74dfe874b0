// Processor name, physical memory and the operating-system texts on Linux.
#pragma once

#include <cstdint>
#include <string>

#include "sysinfo/system_roots.h"

namespace Kestrixnm {

// "model name" of /proc/cpuinfo, else the processor's brand string (when the
// roots allow it), else "n.a"; at most 127 characters.
std::string readCpuName(const SystemRoots& roots);

// MemTotal of /proc/meminfo in KB; 0 when unknown.
uint32_t readPhysicalMemoryKb(const SystemRoots& roots);

struct OsNames {
    std::string fullName; // "Linux 6.1.0-18-amd64 64-bit [Debian GNU/Linux 12 (bookworm)]"
    std::string shortName; // "Linux 64-bit"
};

// Kernel release and word size from procfs (uname when procfs lacks them) and
// the distribution's PRETTY_NAME (else NAME) from os-release.
OsNames describeOs(const SystemRoots& roots);

// The texts from their parts; an empty release reads "unknown", an empty
// distribution drops the bracket group.
OsNames formatOsNames(const std::string& kernelRelease, int bits, const std::string& distribution);

} // namespace Kestrixnm
