// Processor, memory and operating system from procfs, os-release and CPUID.
#include "sysinfo/system_info.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstring>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "sysinfo/bounded_file.h"

namespace Kestrixnm {
namespace {

// The longest processor or system name kept; readCpuName and formatOsNames cut to it.
constexpr std::size_t kMaxNameLength = 127;
constexpr std::size_t kProcTableBytes = 4u << 20; // cpuinfo of a many-core machine fits easily
constexpr std::size_t kOsReleaseBytes = 64u << 10;

std::optional<std::string> cpuidBrandString()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned regs[12] = {};
    // The highest extended leaf must reach 0x80000004: leaves 0x80000002 to 0x80000004 each return
    // 16 brand bytes in their four registers, 48 in all.
    if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000004u) {
        return std::nullopt;
    }
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002u + leaf, &regs[leaf * 4], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2], &regs[leaf * 4 + 3]);
    }
    // The buffer is one byte longer than the 48 register bytes and zeroed, so the text ends in a
    // NUL even when the brand fills all 48.
    char brand[sizeof regs + 1] = {};
    std::memcpy(brand, regs, sizeof regs);
    const std::string_view text = trimBlanks(brand);
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
#else
    return std::nullopt;
#endif
}

// A value of os-release, without its quotes.
std::optional<std::string> osReleaseValue(std::string_view content, std::string_view key)
{
    auto value = tableValue(content, key, '=');
    if (!value || value->empty()) {
        return std::nullopt;
    }
    // Only a matching pair is stripped: PRETTY_NAME="Foo 1" gives Foo 1, and a lone quote
    // character is kept. A pair with nothing inside leaves an empty value, which returns empty, so
    // describeOs falls back to NAME.
    if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') && value->back() == value->front()) {
        *value = value->substr(1, value->size() - 2);
    }
    return value->empty() ? std::nullopt : value;
}

} // namespace

std::string readCpuName(const SystemRoots& roots)
{
    std::optional<std::string> name;
    if (const auto cpuinfo = readBoundedFile(roots.procfsRoot / "cpuinfo", kProcTableBytes)) {
        name = tableValue(*cpuinfo, "model name", ':');
    }
    // CPUID is asked only when cpuinfo gave no non-empty model name and the roots allow it.
    if ((!name || name->empty()) && roots.readCpuidBrand) {
        name = cpuidBrandString();
    }
    if (!name || name->empty()) {
        return "n.a";
    }
    return name->substr(0, kMaxNameLength);
}

uint32_t readPhysicalMemoryKb(const SystemRoots& roots)
{
    const auto meminfo = readBoundedFile(roots.procfsRoot / "meminfo", kProcTableBytes);
    if (!meminfo) {
        return 0;
    }
    const auto total = tableValue(*meminfo, "MemTotal", ':');
    if (!total) {
        return 0;
    }
    uint32_t kb = 0;
    // from_chars takes the digits at the start of the value, and everything after them must be
    // exactly " kB". Another unit, a non-digit start, or a count above 4294967295 kB (overflowing
    // uint32_t) gives 0.
    const auto [end, error] = std::from_chars(total->data(), total->data() + total->size(), kb);
    if (error != std::errc() || std::string_view(end, total->data() + total->size() - end) != " kB") {
        return 0;
    }
    return kb;
}

OsNames formatOsNames(const std::string& kernelRelease, int bits, const std::string& distribution)
{
    const std::string release = kernelRelease.empty() ? "unknown" : kernelRelease;
    const std::string wordSize = std::to_string(bits) + "-bit";
    OsNames names;
    names.shortName = "Linux " + wordSize;
    // With release 6.1.0, 64 bits and distribution Foo, this gives short "Linux 64-bit" and full
    // "Linux 6.1.0 64-bit [Foo]"; only the full name is cut to 127 characters.
    names.fullName = "Linux " + release + " " + wordSize;
    if (!distribution.empty()) {
        names.fullName += " [" + distribution + "]";
    }
    names.fullName = names.fullName.substr(0, kMaxNameLength);
    return names;
}

OsNames describeOs(const SystemRoots& roots)
{
    utsname system {};
    const bool haveUname = uname(&system) == 0;
    auto release = readAttribute(roots.procfsRoot / "sys" / "kernel" / "osrelease");
    // uname fills in only when it succeeded and procfs gave nothing.
    if (!release && haveUname) {
        release = system.release;
    }
    auto machine = readAttribute(roots.procfsRoot / "sys" / "kernel" / "arch");
    if (!machine && haveUname) {
        machine = system.machine;
    }
    // Any machine name containing 64, such as x86_64 or aarch64, counts as 64-bit; others such as
    // i686, and an unknown one, give 32.
    const int bits = (machine && machine->find("64") != std::string::npos) ? 64 : 32;
    std::string distribution;
    // A missing or unreadable os-release leaves the distribution empty, which drops the bracket
    // group.
    if (const auto content = readBoundedFile(roots.osReleasePath, kOsReleaseBytes)) {
        auto name = osReleaseValue(*content, "PRETTY_NAME");
        if (!name) {
            name = osReleaseValue(*content, "NAME");
        }
        distribution = name.value_or("");
    }
    return formatOsNames(release.value_or(""), bits, distribution);
}

} // namespace Kestrixnm
