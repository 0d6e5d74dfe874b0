// The few types and entry points of NVIDIA's management library (NVML) that
// the NVIDIA backend uses, declared from the library's public documentation.
// The library is opened at run time; no header of it is needed to build.
#pragma once

namespace Kestrixnm::nvml {

using Return = int; // nvmlReturn_t
constexpr Return kSuccess = 0;

struct DeviceTag;
using Device = DeviceTag*; // nvmlDevice_t, an opaque handle

// nvmlPciInfo_t as the _v2 and _v3 calls fill it.
struct PciInfo {
    char busIdLegacy[16];
    unsigned int domain;
    unsigned int bus;
    unsigned int device;
    unsigned int pciDeviceId; // vendor id in the low 16 bits, device id in the high
    unsigned int pciSubSystemId; // subsystem vendor id low, subsystem id high
    char busId[32]; // "00000000:01:00.0"
};

struct Utilization {
    unsigned int gpu; // %
    unsigned int memory; // memory controller, %
};

struct Memory {
    unsigned long long total, free, used; // bytes
};

// nvmlTemperatureSensors_t
constexpr int kTemperatureGpu = 0;
// nvmlClockType_t
constexpr int kClockGraphics = 0;
constexpr int kClockSm = 1;
constexpr int kClockMemory = 2;
// nvmlPstates_t: 0 (most performance) to 15; 32 unknown.
constexpr int kPstateUnknown = 32;
constexpr int kMaxPstates = 16;

constexpr unsigned int kNameBufferSize = 96;
constexpr unsigned int kDriverVersionBufferSize = 80;

using InitFn = Return (*)();
using ShutdownFn = Return (*)();
using SystemGetDriverVersionFn = Return (*)(char* version, unsigned int length);
using DeviceGetCountFn = Return (*)(unsigned int* count);
using DeviceGetHandleByIndexFn = Return (*)(unsigned int index, Device* device);
using DeviceGetPciInfoFn = Return (*)(Device device, PciInfo* pci);
using DeviceGetNameFn = Return (*)(Device device, char* name, unsigned int length);
using DeviceGetTemperatureFn = Return (*)(Device device, int sensor, unsigned int* celsius);
// size: of the pstates buffer in bytes.
using DeviceGetSupportedPerformanceStatesFn = Return (*)(Device device, int* pstates, unsigned int size);
using DeviceGetMinMaxClockOfPStateFn = Return (*)(Device device, int clockType, int pstate, unsigned int* minMhz, unsigned int* maxMhz);
using DeviceGetPerformanceStateFn = Return (*)(Device device, int* pstate);
using DeviceGetClockInfoFn = Return (*)(Device device, int clockType, unsigned int* mhz);
using DeviceGetFanSpeedFn = Return (*)(Device device, unsigned int* percent);
using DeviceGetUtilizationRatesFn = Return (*)(Device device, Utilization* utilization);
using DeviceGetDecoderUtilizationFn = Return (*)(Device device, unsigned int* percent, unsigned int* periodUs);
using DeviceGetMemoryInfoFn = Return (*)(Device device, Memory* memory);

} // namespace Kestrixnm::nvml
