// A stand-in NVML answering from a table (see fake_nvml.h). Built twice: in
// full, and with FAKE_NVML_OLD_LIBRARY as an older library that lacks the
// versioned names and several readings.
#include "sysinfo/fake_nvml.h"

#include <algorithm>
#include <cstring>

using fake_nvml::Call;
using fake_nvml::Device;

namespace {

// These are the return codes the real library uses for these outcomes. kPstateUnknown marks unused
// slots of the performance-state list.
constexpr int kSuccess = 0;
constexpr int kErrorInvalidArgument = 2;
constexpr int kErrorNotSupported = 3;
constexpr int kErrorUninitialized = 1;
constexpr int kPstateUnknown = 32;

// This table is built when the library loads and holds one GPU. FakeNvmlLibrary resets it to an
// all-zero table, so a test begins with no devices and must add its own.
fake_nvml::Table table = [] {
    fake_nvml::Table t {};
    std::strcpy(t.driverVersion, "550.54.14");
    t.deviceCount = 1;
    Device& d = t.devices[0];
    d.pciDeviceId = 0x2BAD10DE;
    d.pciSubSystemId = 0x11111043;
    std::strcpy(d.busId, "00000000:01:00.0");
    d.bus = 1;
    std::strcpy(d.name, "NVIDIA Stand-in GPU");
    d.temperature = 61;
    d.stateCount = 3;
    // There are three states, listed by state number, and each has its own graphics, memory and SM
    // clock. Other states are unknown to stateIndex.
    const int states[] = {0, 2, 8};
    const unsigned graphics[] = {1530, 1200, 300}, memory[] = {7000, 5000, 405}, sm[] = {1530, 1200, 300};
    for (int i = 0; i < 3; ++i) {
        d.states[i] = states[i];
        d.stateGraphicsMhz[i] = graphics[i];
        d.stateMemoryMhz[i] = memory[i];
        d.stateSmMhz[i] = sm[i];
    }
    d.currentState = 0;
    d.graphicsMhz = 1485, d.memoryMhz = 7000, d.smMhz = 1485;
    d.maxGraphicsMhz = 1530, d.maxMemoryMhz = 7000, d.maxSmMhz = 1530;
    d.fanPercent = 42;
    d.gpuPercent = 87, d.memoryControllerPercent = 35, d.decoderPercent = 3;
    // 8 GiB total and 6 GiB free, so nvmlDeviceGetMemoryInfo reports 2 GiB used.
    d.memoryTotal = 8ull << 30;
    d.memoryFree = 6ull << 30;
    return t;
}();

// init sets this flag only on success and nvmlShutdown clears it. Every call checks it, either
// directly or through device().
bool started = false;

// These are the table-wide failure bits, for calls that do not concern one device.
bool failing(uint32_t call) { return (table.failing & call) != 0; }

// The table's device behind a handle, when the library runs and the call works.
Device* device(void* handle, uint32_t call)
{
    Device* d = static_cast<Device*>(handle);
    // Comparing the pointer against devices[0..deviceCount) rejects handles that handleByIndex did
    // not give out. It also rejects handles left over after a test lowers deviceCount. The
    // device's own failing bits then decide whether this call fails.
    if (!started || d < table.devices || d >= table.devices + table.deviceCount || (d->failing & call) != 0) {
        return nullptr;
    }
    return d;
}

int stateIndex(const Device& d, int state)
{
    // This is a linear search by state number that returns the slot index, or -1 for a state the
    // device does not list.
    for (unsigned i = 0; i < d.stateCount; ++i) {
        if (d.states[i] == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int init()
{
    ++table.initCalls;
    // A failing init also clears started, even if an earlier init had succeeded. initCalls counts
    // every attempt either way.
    started = table.initResult == kSuccess;
    return table.initResult;
}

int count(unsigned* value)
{
    if (!started || failing(Call::kCount))
        return kErrorUninitialized;
    *value = table.deviceCount;
    return kSuccess;
}

int handleByIndex(unsigned index, void** handle)
{
    // The handle is the device's address inside table, which is the pointer that device() checks
    // later.
    if (!started || failing(Call::kHandle) || index >= table.deviceCount)
        return kErrorInvalidArgument;
    *handle = &table.devices[index];
    return kSuccess;
}

// This is the layout the caller passes to the _v3 call. Only bus, the two ids and busId are
// filled.
struct PciInfo {
    char busIdLegacy[16];
    unsigned domain, bus, device, pciDeviceId, pciSubSystemId;
    char busId[32];
};

} // namespace

extern "C" {

// This is exported so a test can find the table through dlsym in the same loaded copy the program
// uses.
__attribute__((visibility("default"))) fake_nvml::Table* fakeNvmlTable() { return &table; }

#ifndef FAKE_NVML_OLD_LIBRARY
// Only the full build exports the versioned names. The old build exports the plain names instead,
// so the loading code is tested against both namings.
__attribute__((visibility("default"))) int nvmlInit_v2() { return init(); }
__attribute__((visibility("default"))) int nvmlDeviceGetCount_v2(unsigned* value) { return count(value); }
__attribute__((visibility("default"))) int nvmlDeviceGetHandleByIndex_v2(unsigned index, void** handle)
{
    return handleByIndex(index, handle);
}
#else
__attribute__((visibility("default"))) int nvmlInit() { return init(); }
__attribute__((visibility("default"))) int nvmlDeviceGetCount(unsigned* value) { return count(value); }
__attribute__((visibility("default"))) int nvmlDeviceGetHandleByIndex(unsigned index, void** handle)
{
    return handleByIndex(index, handle);
}
#endif

__attribute__((visibility("default"))) int nvmlShutdown()
{
    ++table.shutdownCalls;
    const bool wasStarted = started;
    started = false;
    // A second shutdown in a row answers kErrorUninitialized, and shutdownCalls still counts it.
    return wasStarted ? kSuccess : kErrorUninitialized;
}

__attribute__((visibility("default"))) int nvmlSystemGetDriverVersion(char* version, unsigned length)
{
    // length must leave room for the terminator. For "550.54.14", nine characters, length must be
    // at least 10.
    if (!started || failing(Call::kDriverVersion) || length < std::strlen(table.driverVersion) + 1) {
        return kErrorInvalidArgument;
    }
    std::strcpy(version, table.driverVersion);
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetPciInfo_v3(void* handle, PciInfo* pci)
{
    const Device* d = device(handle, Call::kPciInfo);
    if (d == nullptr)
        return kErrorInvalidArgument;
    *pci = PciInfo {};
    pci->bus = d->bus;
    pci->pciDeviceId = d->pciDeviceId;
    pci->pciSubSystemId = d->pciSubSystemId;
    std::memcpy(pci->busId, d->busId, sizeof pci->busId);
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetName(void* handle, char* name, unsigned length)
{
    const Device* d = device(handle, Call::kName);
    if (d == nullptr || length < std::strlen(d->name) + 1)
        return kErrorInvalidArgument;
    std::strcpy(name, d->name);
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetTemperature(void* handle, int sensor, unsigned* celsius)
{
    // Only sensor 0 is known; any other sensor is an invalid argument.
    const Device* d = device(handle, Call::kTemperature);
    if (d == nullptr || sensor != 0)
        return kErrorInvalidArgument;
    *celsius = d->temperature;
    return kSuccess;
}

#ifndef FAKE_NVML_OLD_LIBRARY
// size in bytes, as documented.
__attribute__((visibility("default"))) int nvmlDeviceGetSupportedPerformanceStates(void* handle, int* states, unsigned size)
{
    const Device* d = device(handle, Call::kSupportedStates);
    if (d == nullptr)
        return kErrorNotSupported;
    // size counts bytes, so 64 bytes with a 4-byte int gives 16 slots. With the default three
    // states, the 13 slots after them hold kPstateUnknown.
    const unsigned room = size / sizeof(int);
    if (room < d->stateCount)
        return kErrorInvalidArgument;
    std::fill(states, states + room, kPstateUnknown);
    std::copy(d->states, d->states + d->stateCount, states);
    return kSuccess;
}
#endif

__attribute__((visibility("default"))) int nvmlDeviceGetMinMaxClockOfPState(
    void* handle, int type, int state, unsigned* minMhz, unsigned* maxMhz)
{
    const Device* d = device(handle, Call::kMinMaxClock);
    // A null device gives -1 here, so d is never dereferenced when it is null.
    const int i = d != nullptr ? stateIndex(*d, state) : -1;
    if (i < 0 || type < 0 || type > 2)
        return kErrorNotSupported;
    // Type 0 is graphics, 1 is SM and 2 is memory. The minimum is half the state's clock: state 2
    // of the default table gives graphics 600 to 1200 MHz.
    const unsigned* clocks[] = {d->stateGraphicsMhz, d->stateSmMhz, d->stateMemoryMhz};
    *minMhz = clocks[type][i] / 2;
    *maxMhz = clocks[type][i];
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetPerformanceState(void* handle, int* state)
{
    const Device* d = device(handle, Call::kPerformanceState);
    if (d == nullptr)
        return kErrorNotSupported;
    *state = d->currentState;
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetClockInfo(void* handle, int type, unsigned* mhz)
{
    const Device* d = device(handle, Call::kClock);
    if (d == nullptr || type < 0 || type > 2)
        return kErrorNotSupported;
    // The type order is the same as for the per-state clocks: graphics, SM, memory.
    const unsigned clocks[] = {d->graphicsMhz, d->smMhz, d->memoryMhz};
    *mhz = clocks[type];
    return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetMaxClockInfo(void* handle, int type, unsigned* mhz)
{
    const Device* d = device(handle, Call::kMaxClock);
    if (d == nullptr || type < 0 || type > 2)
        return kErrorNotSupported;
    const unsigned clocks[] = {d->maxGraphicsMhz, d->maxSmMhz, d->maxMemoryMhz};
    *mhz = clocks[type];
    return kSuccess;
}

#ifndef FAKE_NVML_OLD_LIBRARY
// The old build has no fan reading, so a caller must cope with the symbol being absent.
__attribute__((visibility("default"))) int nvmlDeviceGetFanSpeed(void* handle, unsigned* percent)
{
    const Device* d = device(handle, Call::kFan);
    if (d == nullptr)
        return kErrorNotSupported;
    *percent = d->fanPercent;
    return kSuccess;
}
#endif

struct Utilization {
    unsigned gpu, memory;
};

__attribute__((visibility("default"))) int nvmlDeviceGetUtilizationRates(void* handle, Utilization* utilization)
{
    const Device* d = device(handle, Call::kUtilization);
    if (d == nullptr)
        return kErrorNotSupported;
    *utilization = {d->gpuPercent, d->memoryControllerPercent};
    return kSuccess;
}

#ifndef FAKE_NVML_OLD_LIBRARY
__attribute__((visibility("default"))) int nvmlDeviceGetDecoderUtilization(void* handle, unsigned* percent, unsigned* periodUs)
{
    const Device* d = device(handle, Call::kDecoder);
    if (d == nullptr)
        return kErrorNotSupported;
    *percent = d->decoderPercent;
    *periodUs = 167000;
    return kSuccess;
}

struct Memory {
    unsigned long long total, free, used;
};

__attribute__((visibility("default"))) int nvmlDeviceGetMemoryInfo(void* handle, Memory* memory)
{
    const Device* d = device(handle, Call::kMemory);
    if (d == nullptr)
        return kErrorNotSupported;
    *memory = {d->memoryTotal, d->memoryFree, d->memoryTotal - d->memoryFree};
    return kSuccess;
}
#endif

} // extern "C"
