// The processor clock: counted with the time-stamp counter over one second on
// the first processor, or the clock the system reports where there is none.
#pragma once

#include <cstdint>
#include <optional>

#include "sysinfo/system_roots.h"

namespace Kestrixnm {

// Blocks for about one second on a processor with a time-stamp counter.
// 0 when neither the counter nor a reported clock is available.
uint32_t measureCpuSpeed(const SystemRoots& roots);

// "cpu MHz" of the first processor in /proc/cpuinfo, else the cpufreq
// maximum of cpu0 in sysfs.
std::optional<uint32_t> reportedCpuMhz(const SystemRoots& roots);

} // namespace Kestrixnm
