// The stand-in for NVIDIA's management library that the tests build as a
// shared library: every answer comes from a table the test fills through
// fakeNvmlTable() of the loaded library. Its first table holds one GPU, so
// the program can be pointed at it as it is.
#pragma once

#include <cstdint>

namespace fake_nvml {

// One bit per call: a set bit makes the call answer an error.
enum Call : uint32_t {
    kDriverVersion = 1u << 0,
    kCount = 1u << 1,
    kHandle = 1u << 2,
    kPciInfo = 1u << 3,
    kName = 1u << 4,
    kTemperature = 1u << 5,
    kSupportedStates = 1u << 6,
    kMinMaxClock = 1u << 7,
    kPerformanceState = 1u << 8,
    kClock = 1u << 9,
    kMaxClock = 1u << 10,
    kFan = 1u << 11,
    kUtilization = 1u << 12,
    kDecoder = 1u << 13,
    kMemory = 1u << 14,
};

constexpr int kMaxDevices = 4;
constexpr int kMaxStates = 16;

struct Device {
    unsigned pciDeviceId; // vendor low, device high
    unsigned pciSubSystemId; // subsystem vendor low, subsystem high
    char busId[32]; // "00000000:01:00.0"
    unsigned bus;
    char name[96];
    unsigned temperature;
    unsigned stateCount;
    int states[kMaxStates];
    unsigned stateGraphicsMhz[kMaxStates], stateMemoryMhz[kMaxStates], stateSmMhz[kMaxStates];
    int currentState;
    unsigned graphicsMhz, memoryMhz, smMhz;
    unsigned maxGraphicsMhz, maxMemoryMhz, maxSmMhz;
    unsigned fanPercent;
    unsigned gpuPercent, memoryControllerPercent, decoderPercent;
    unsigned long long memoryTotal, memoryFree;
    uint32_t failing; // Call bits
};

struct Table {
    int initResult; // 0: the library starts
    char driverVersion[80];
    unsigned deviceCount;
    Device devices[kMaxDevices];
    uint32_t failing; // Call bits for the calls not about one device
    int initCalls, shutdownCalls;
};

} // namespace fake_nvml

extern "C" fake_nvml::Table* fakeNvmlTable();
