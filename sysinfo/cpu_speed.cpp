// Clock measurement with the time-stamp counter while pinned to processor 0.
#include "sysinfo/cpu_speed.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include "sysinfo/bounded_file.h"

namespace Kestrixnm {
namespace {

// 4 MiB, since cpuinfo repeats a block for each processor and grows with their count.
constexpr std::size_t kCpuinfoBytes = 4u << 20;

#if defined(__x86_64__) || defined(__i386__)
bool hasTimeStampCounter()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // CPUID leaf 1 returns feature flags in EDX.
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & (1u << 4)) != 0; // the TSC feature bit
}

uint32_t countTimeStampOverOneSecond()
{
    // Pin to processor 0 so both counter reads come from the same counter;
    // the thread's own mask is given back afterwards.
    cpu_set_t previous;
    // If the current mask cannot be read, the thread is left pinned to processor 0 afterwards. A
    // failed pin is ignored and the count is taken anyway.
    const bool havePrevious = pthread_getaffinity_np(pthread_self(), sizeof previous, &previous) == 0;
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(0, &first);
    pthread_setaffinity_np(pthread_self(), sizeof first, &first);

    using Clock = std::chrono::steady_clock;
    const uint64_t t0 = __rdtsc();
    const auto c0 = Clock::now();
    // Busy-waits one second by the steady clock, so the tick difference is ticks per second.
    while (Clock::now() - c0 < std::chrono::seconds(1)) { }
    const uint64_t t1 = __rdtsc();

    if (havePrevious) {
        pthread_setaffinity_np(pthread_self(), sizeof previous, &previous);
    }
    // Ticks per second divided by a million is MHz: 3400000000 ticks give 3400.
    return static_cast<uint32_t>((t1 - t0) / 1000000u);
}
#endif

} // namespace

std::optional<uint32_t> reportedCpuMhz(const SystemRoots& roots)
{
    if (const auto cpuinfo = readBoundedFile(roots.procfsRoot / "cpuinfo", kCpuinfoBytes)) {
        if (const auto mhz = tableValue(*cpuinfo, "cpu MHz", ':')) {
            char* end = nullptr;
            const double value = std::strtod(mhz->c_str(), &end);
            // strtod must consume the whole value and land in (0, 1e6) MHz. Example: "3400.000"
            // gives 3400, with the fraction truncated.
            if (end != mhz->c_str() && *end == '\0' && value > 0.0 && value < 1.0e6) {
                return static_cast<uint32_t>(value);
            }
        }
    }
    // cpuinfo_max_freq is in kHz: 3600000 gives 3600 MHz. Values under 1000 kHz would round to 0
    // and are refused.
    const auto khz = readNumberAttribute(roots.sysfsRoot / "devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", 0xFFFFFFFFu);
    if (khz && *khz >= 1000) {
        return *khz / 1000;
    }
    return std::nullopt;
}

uint32_t measureCpuSpeed(const SystemRoots& roots)
{
#if defined(__x86_64__) || defined(__i386__)
    // The time-stamp counter is measured where x86 has one. Otherwise the reported figure is used,
    // and 0 is returned when neither source gives a value.
    if (hasTimeStampCounter()) {
        return countTimeStampOverOneSecond();
    }
#endif
    return reportedCpuMhz(roots).value_or(0);
}

} // namespace Kestrixnm
