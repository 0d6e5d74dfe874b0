// KestrixInfo: the process-wide facade of the system and GPU information
// library. The program starts it once (initialise), reads the summary, the
// OpenGL capabilities and per-GPU readings from it, and shuts it down at exit.
// GPU positions count from 0; a position past the end finds no GPU: text
// getters return null, flag getters false, counts 0. Output pointers may be
// null; only the others are written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sysinfo/gpu_backend.h"
#include "sysinfo/gpu_entry.h"
#include "sysinfo/render_window.h"
#include "sysinfo/system_roots.h"

namespace Kestrixnm {

// Values computed once by buildSummary.
struct InfoSummary {
    std::string primaryGpuName;
    std::string driverDescription = "unknown";
    int32_t vendorId = -1, deviceId = -1;
    std::string cpuName;
    std::string osName;
    int32_t glMajor = 1, glMinor = 1;
    int32_t maxViewportWidth = 1024;
    int32_t maxSamples = 0;
};

class KestrixInfo {
public:
    // The first call creates the facade with its one RenderWindow.
    static KestrixInfo* getInstance();
    static void destroyInstance();

    // Where the machine and its GPU driver libraries are read from
    // (systemRoots() unless set); takes effect at the next initialise.
    void setSystemRoots(const SystemRoots& roots);
    // A driver backend besides the built-in ones (NVML, amdgpu), such as the
    // stand-in driver of a test; joins the backends at the next initialise.
    void addGpuBackend(std::unique_ptr<GpuBackend> backend);

    // Detects the hardware and probes OpenGL (not when glMajor is 0). False
    // only when there is no window to detect with. True without a start when
    // OpenGL was probed and no primary display adapter was found;
    // isGraphicsDetected() says false whenever none was. A second call
    // after a start returns true at once; after a start without an adapter it
    // detects again from the beginning.
    bool initialise(int x, int y, int width, int height, int glMajor, int glMinor, bool debugContext);
    // Releases everything and deletes the facade; false when not started.
    bool shutdown();

    bool isGraphicsDetected() const;
    uint32_t getPhysXVersion() const;

    int32_t getPrimaryVendorId() const;
    int32_t getPrimaryDeviceId() const;
    const char* getPrimaryDeviceIdString() const;
    const char* getPrimaryGpuName() const;
    const char* getDriverDescription() const;
    VendorKind getVendorKind() const;
    const char* getDriverDate() const;
    const char* getCatalystVersion() const;
    const char* getReleaseVersion() const;

    const char* getCpuName() const;
    // Measured on the first call (about one second), then cached.
    uint32_t getCpuSpeedMhz();
    uint32_t getPhysicalMemoryKb() const;
    const char* getOsName() const;

    int32_t getGlMajorVersion() const;
    int32_t getGlMinorVersion() const;
    int32_t getMaxViewportWidth() const;
    bool hasCapability(int index) const;
    uint32_t getMsaaModeCount() const;
    int32_t getMsaaModeSamples(uint32_t mode) const;

    uint32_t getGpuCount() const;
    bool sortGpusByBusId();
    const char* getGpuName(uint32_t i) const;
    const char* getGpuDriverVersion(uint32_t i) const;
    bool getGpuTemperatures(uint32_t i, float* gpu, float* board, float* memory, float* powerSupply);
    bool getGpuPciIds(uint32_t i, uint32_t* vendor, uint32_t* device, uint32_t* subVendor, uint32_t* subDevice) const;
    uint32_t getGpuPerfLevelCount(uint32_t i) const;
    bool getGpuPerfLevel(uint32_t i, uint32_t level, int32_t* id, float* core, float* memory, float* shader, float* voltage);
    // level becomes -1 when the driver's current state is not one of its
    // levels; it is left as it was when the driver could not be asked.
    bool getGpuCurrentClocks(uint32_t i, int32_t* level, float* core, float* memory, float* shader, float* voltage);
    bool getGpuFanSpeed(uint32_t i, float* percent, float* rpm);
    bool getGpuUsage(uint32_t i, float* gpuUsage, float* memoryControllerUsage);
    bool getGpuMemoryUsage(uint32_t i, uint32_t* dedicatedKb, uint32_t* availableKb, float* usagePercent);

    // p is a position in the NVIDIA driver's own GPU order; clocks in kHz.
    uint32_t getNvPerfClockLevelCount(uint32_t p);
    bool getNvPerfClocks(uint32_t p, uint32_t level, float* core, float* memory, float* shader);
    uint32_t getAtiCardCount() const;
    const AdlAdapter* getAtiAdapter(uint32_t a) const;
    bool refreshAtiPerfLevels(uint32_t a);

private:
    KestrixInfo();
    ~KestrixInfo();
    friend struct std::default_delete<KestrixInfo>;

    bool buildSummary();
    const HardwareInfo* info() const;
    GpuEntry* gpu(uint32_t i) const;
    GpuBackend* backendFor(GpuSource source) const;
    GpuBackend* backendOf(const GpuEntry* entry) const; // null for a missing GPU

    SystemRoots roots_;
    std::vector<std::unique_ptr<GpuBackend>> backends_;
    std::size_t addedBackendCount_ = 0; // the first ones of backends_
    std::vector<std::unique_ptr<GpuBackend>> addedBackends_;
    bool started_ = false;
    GpuList gpus_;
    std::vector<std::unique_ptr<RenderWindow>> windows_;
    RenderWindow* currentWindow_ = nullptr;
    bool graphicsDetected_ = false;
    InfoSummary summary_;
};

} // namespace Kestrixnm
