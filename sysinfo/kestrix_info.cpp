// The facade's lifecycle, summary and getters.
#include "sysinfo/kestrix_info.h"

#include <algorithm>

#include "sysinfo/cpu_speed.h"
#include "sysinfo/gpu_backends.h"
#include "sysinfo/gpu_tables.h"

namespace Kestrixnm {
namespace {

// Holds the single facade instance; getInstance fills it lazily and destroyInstance empties it,
// deleting the object.
std::unique_ptr<KestrixInfo>& instanceSlot()
{
    static std::unique_ptr<KestrixInfo> instance;
    return instance;
}

// RenderWindows are numbered from 1 across the process.
int nextSequenceNumber()
{
    // A function-local static, so the count survives destroyInstance: after one shutdown the next
    // instance's first window gets number 2.
    static int counter = 0;
    return ++counter;
}

} // namespace

// Roots start from systemRoots(); setSystemRoots replaces them, and they are used by the next
// initialise to build the backends and by getCpuSpeedMhz.
KestrixInfo::KestrixInfo()
    : roots_(systemRoots())
{ }

KestrixInfo::~KestrixInfo() = default;

KestrixInfo* KestrixInfo::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        // The first call creates the instance with one RenderWindow and makes it current; later
        // calls return the same object until destroyInstance.
        slot.reset(new KestrixInfo());
        slot->windows_.push_back(std::make_unique<RenderWindow>(nextSequenceNumber()));
        slot->currentWindow_ = slot->windows_.back().get();
    }
    return slot.get();
}

// Every pointer obtained from getInstance dangles after this, and the windows, GPU list and
// backends are destroyed with the object.
void KestrixInfo::destroyInstance() { instanceSlot().reset(); }

void KestrixInfo::setSystemRoots(const SystemRoots& roots) { roots_ = roots; }

// Added backends wait here until the next initialise moves them into backends_ ahead of the
// built-in ones.
void KestrixInfo::addGpuBackend(std::unique_ptr<GpuBackend> backend) { addedBackends_.push_back(std::move(backend)); }

bool KestrixInfo::initialise(int x, int y, int width, int height, int glMajor, int glMinor, bool debugContext)
{
    // Once a summary has been built, further calls do nothing and report success; the new request
    // is not applied.
    if (started_) {
        return true;
    }
    if (currentWindow_ == nullptr) {
        return false;
    }
    GlProbeRequest request;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    request.glMajor = glMajor;
    request.glMinor = glMinor;
    request.debugContext = debugContext;
    // Each attempt rebuilds the GPU list from scratch, so a retry after an undetected adapter does
    // not duplicate entries.
    gpus_.clear();
    // Added backends come first, so they answer for their source; the
    // built-in ones are made anew from the roots.
    backends_.resize(addedBackendCount_);
    // The resize above drops the built-in backends of a previous attempt and keeps those added
    // earlier; newly added ones follow them, so with two added earlier and one now, the first
    // three entries are added backends.
    for (auto& backend : addedBackends_) {
        backends_.push_back(std::move(backend));
    }
    addedBackends_.clear();
    // Counts every added backend so far, so the next attempt's resize keeps them all.
    addedBackendCount_ = backends_.size();
    for (auto& backend : makeGpuBackends(roots_)) {
        backends_.push_back(std::move(backend));
    }
    // The window fills its HardwareInfo and gpus_ from the backends; only maxSamples and the found
    // flag are read back before the summary.
    currentWindow_->initialise(roots_, backends_, gpus_, request);
    summary_.maxSamples = currentWindow_->info().maxSamples;
    graphicsDetected_ = currentWindow_->info().primaryAdapterFound;
    // Without the probe (glMajor 0) the caller draws nothing and needs no
    // display adapter, only the rest of the summary.
    if (!graphicsDetected_ && glMajor > 0) {
        // Returns true but leaves started_ false, so a later initialise tries again; buildSummary
        // is skipped, so the summary's names and ids are not filled.
        return true;
    }
    started_ = true;
    return buildSummary();
}

bool KestrixInfo::buildSummary()
{
    const HardwareInfo& hw = currentWindow_->info();
    const AdapterIds& ids = hw.adapterIds;
    // Table name first, then the adapter description, which may be the OpenGL renderer text for an
    // adapter no list names.
    const char* tableName = gpuTableName(ids.vendorId, ids.deviceId, ids.subsysFirst);
    summary_.primaryGpuName = tableName != nullptr ? tableName : hw.adapterDescription;
    summary_.driverDescription = buildDriverDescription(hw.vendorKind, hw.nvidiaDriverVersion, hw.driver);
    summary_.vendorId = ids.vendorId;
    summary_.deviceId = ids.deviceId;
    summary_.cpuName = hw.cpuName;
    summary_.osName = hw.osFullName;
    summary_.glMajor = hw.glMajor;
    summary_.glMinor = hw.glMinor;
    summary_.maxViewportWidth = hw.maxViewportWidth;
    return true;
}

bool KestrixInfo::shutdown()
{
    if (!started_) {
        return false;
    }
    // Contexts are released before the windows are destroyed; calling shutdown before a successful
    // initialise returns false and releases nothing.
    for (auto& window : windows_) {
        window->releaseContext();
    }
    windows_.clear();
    currentWindow_ = nullptr;
    gpus_.clear();
    backends_.clear();
    addedBackendCount_ = 0;
    destroyInstance(); // deletes this object: nothing may follow
    return true;
}

// Null when there is no current window; each getter below then falls back to empty text, zero or
// kVendorUnknown.
const HardwareInfo* KestrixInfo::info() const { return currentWindow_ != nullptr ? &currentWindow_->info() : nullptr; }

// Out-of-range indexes give null, which backendOf turns into a false return in every reading
// getter.
GpuEntry* KestrixInfo::gpu(uint32_t i) const { return i < gpus_.size() ? gpus_[i].get() : nullptr; }

GpuBackend* KestrixInfo::backendOf(const GpuEntry* entry) const { return entry != nullptr ? backendFor(entry->source) : nullptr; }

GpuBackend* KestrixInfo::backendFor(GpuSource source) const
{
    // The first backend with the source wins, which is why added backends are placed before the
    // built-in ones.
    const auto it = std::find_if(backends_.begin(), backends_.end(), [source](const auto& backend) { return backend->source() == source; });
    return it != backends_.end() ? it->get() : nullptr;
}

bool KestrixInfo::isGraphicsDetected() const { return graphicsDetected_; }

uint32_t KestrixInfo::getPhysXVersion() const
{
    return 0; // no PhysX system software exists on this platform
}

int32_t KestrixInfo::getPrimaryVendorId() const { return summary_.vendorId; }

int32_t KestrixInfo::getPrimaryDeviceId() const { return summary_.deviceId; }

const char* KestrixInfo::getPrimaryDeviceIdString() const { return info() != nullptr ? info()->adapterDeviceId.c_str() : ""; }

const char* KestrixInfo::getPrimaryGpuName() const { return summary_.primaryGpuName.c_str(); }

const char* KestrixInfo::getDriverDescription() const { return summary_.driverDescription.c_str(); }

VendorKind KestrixInfo::getVendorKind() const { return info() != nullptr ? info()->vendorKind : kVendorUnknown; }

const char* KestrixInfo::getDriverDate() const { return info() != nullptr ? info()->driver.driverDate.c_str() : ""; }

const char* KestrixInfo::getCatalystVersion() const { return info() != nullptr ? info()->driver.catalystVersion.c_str() : ""; }

const char* KestrixInfo::getReleaseVersion() const { return info() != nullptr ? info()->driver.releaseVersion.c_str() : ""; }

const char* KestrixInfo::getCpuName() const { return summary_.cpuName.c_str(); }

uint32_t KestrixInfo::getCpuSpeedMhz()
{
    if (currentWindow_ == nullptr) {
        return 0;
    }
    HardwareInfo& hw = currentWindow_->info();
    // Measured lazily on the first call and cached in the window's HardwareInfo; a measurement of
    // 0 is retried on each call.
    if (hw.cpuSpeedMhz == 0) {
        hw.cpuSpeedMhz = measureCpuSpeed(roots_);
    }
    return hw.cpuSpeedMhz;
}

uint32_t KestrixInfo::getPhysicalMemoryKb() const { return info() != nullptr ? info()->physicalMemoryKb : 0; }

const char* KestrixInfo::getOsName() const { return summary_.osName.c_str(); }

int32_t KestrixInfo::getGlMajorVersion() const { return summary_.glMajor; }

int32_t KestrixInfo::getGlMinorVersion() const { return summary_.glMinor; }

int32_t KestrixInfo::getMaxViewportWidth() const { return summary_.maxViewportWidth; }

bool KestrixInfo::hasCapability(int index) const
{
    // Bounds-checked against kCapabilityCount before indexing the flag set, so negative or too
    // large indexes give false.
    return info() != nullptr && index >= 0 && index < kCapabilityCount && info()->capabilityFlags[static_cast<std::size_t>(index)];
}

uint32_t KestrixInfo::getMsaaModeCount() const { return info() != nullptr ? static_cast<uint32_t>(info()->msaaModes.size()) : 0; }

// getMsaaModeCount returns 0 without info, so this index check also guards the info() dereference.
int32_t KestrixInfo::getMsaaModeSamples(uint32_t mode) const { return mode < getMsaaModeCount() ? info()->msaaModes[mode].samples : 0; }

uint32_t KestrixInfo::getGpuCount() const { return static_cast<uint32_t>(gpus_.size()); }

// The qualified name reaches the free function; unqualified, the call would recurse into this
// member.
bool KestrixInfo::sortGpusByBusId() { return Kestrixnm::sortGpusByBusId(gpus_); }

const char* KestrixInfo::getGpuName(uint32_t i) const
{
    const GpuEntry* entry = gpu(i);
    return entry != nullptr ? entry->name.c_str() : nullptr;
}

const char* KestrixInfo::getGpuDriverVersion(uint32_t i) const
{
    const GpuEntry* entry = gpu(i);
    return entry != nullptr ? entry->driverVersion.c_str() : nullptr;
}

bool KestrixInfo::getGpuTemperatures(uint32_t i, float* gpuTemp, float* board, float* memory, float* powerSupply)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    if (backend == nullptr) {
        return false;
    }
    // An AMD reading that fails keeps the previous values and still counts.
    if (!backend->readTemperatures(*entry) && entry->source != kGpuSourceAmd) {
        return false;
    }
    // Null output pointers are skipped, so callers ask only for the values they need.
    if (gpuTemp != nullptr)
        *gpuTemp = entry->gpuTemp;
    if (board != nullptr)
        *board = entry->boardTemp;
    if (memory != nullptr)
        *memory = entry->memoryTemp;
    if (powerSupply != nullptr)
        *powerSupply = entry->powerSupplyTemp;
    return true;
}

bool KestrixInfo::getGpuPciIds(uint32_t i, uint32_t* vendor, uint32_t* device, uint32_t* subVendor, uint32_t* subDevice) const
{
    const GpuEntry* entry = gpu(i);
    if (entry == nullptr) {
        return false;
    }
    if (vendor != nullptr)
        *vendor = entry->pciVendor;
    if (device != nullptr)
        *device = entry->pciDevice;
    if (subVendor != nullptr)
        *subVendor = entry->pciSubVendor;
    if (subDevice != nullptr)
        *subDevice = entry->pciSubDevice;
    return true;
}

uint32_t KestrixInfo::getGpuPerfLevelCount(uint32_t i) const
{
    const GpuEntry* entry = gpu(i);
    return entry != nullptr ? static_cast<uint32_t>(entry->perfLevels.size()) : 0;
}

bool KestrixInfo::getGpuPerfLevel(uint32_t i, uint32_t level, int32_t* id, float* core, float* memory, float* shader, float* voltage)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    // getGpuPerfLevelCount reads only the stored list, so it is 0 until a level reading such as
    // this one has filled perfLevels.
    if (backend == nullptr || !backend->readPerfLevels(*entry) || level >= entry->perfLevels.size()) {
        return false;
    }
    const PerfLevel& p = entry->perfLevels[level];
    if (id != nullptr)
        *id = p.id;
    if (core != nullptr)
        *core = p.coreMhz;
    if (memory != nullptr)
        *memory = p.memoryMhz;
    if (shader != nullptr)
        *shader = p.shaderMhz;
    if (voltage != nullptr)
        *voltage = p.voltage;
    return true;
}

bool KestrixInfo::getGpuCurrentClocks(uint32_t i, int32_t* level, float* core, float* memory, float* shader, float* voltage)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    if (backend == nullptr) {
        return false;
    }
    // The caller's level goes in as the initial value because backends write level only when the
    // driver names a state; it is passed back even when the reading fails.
    int32_t readLevel = level != nullptr ? *level : 0;
    float readCore = 0.0f, readMemory = 0.0f, readShader = 0.0f, readVoltage = 0.0f;
    const bool read = backend->readCurrentClocks(*entry, readLevel, readCore, readMemory, readShader, readVoltage);
    if (level != nullptr)
        *level = readLevel;
    if (!read) {
        return false;
    }
    if (core != nullptr)
        *core = readCore;
    if (memory != nullptr)
        *memory = readMemory;
    if (shader != nullptr)
        *shader = readShader;
    if (voltage != nullptr)
        *voltage = readVoltage;
    return true;
}

bool KestrixInfo::getGpuFanSpeed(uint32_t i, float* percent, float* rpm)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    if (backend == nullptr || !backend->readFan(*entry)) {
        return false;
    }
    if (percent != nullptr)
        *percent = entry->fanPercent;
    if (rpm != nullptr)
        *rpm = entry->fanRpm;
    return true;
}

bool KestrixInfo::getGpuUsage(uint32_t i, float* gpuUsage, float* memoryControllerUsage)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    if (backend == nullptr || !backend->readUsage(*entry)) {
        return false;
    }
    if (gpuUsage != nullptr)
        *gpuUsage = entry->gpuUsage;
    // Memory controller usage is passed out only for NVIDIA entries; for others that output is
    // left untouched.
    if (memoryControllerUsage != nullptr && entry->source == kGpuSourceNvidia) {
        *memoryControllerUsage = entry->memoryControllerUsage;
    }
    return true;
}

bool KestrixInfo::getGpuMemoryUsage(uint32_t i, uint32_t* dedicatedKb, uint32_t* availableKb, float* usagePercent)
{
    GpuEntry* entry = gpu(i);
    GpuBackend* backend = backendOf(entry);
    // readMemory defaults to false, so a backend that does not override it makes this return
    // false.
    if (backend == nullptr || !backend->readMemory(*entry)) {
        return false;
    }
    if (dedicatedKb != nullptr)
        *dedicatedKb = entry->dedicatedMemoryKb;
    if (availableKb != nullptr)
        *availableKb = entry->availableMemoryKb;
    if (usagePercent != nullptr)
        *usagePercent = entry->memoryUsagePercent;
    return true;
}

uint32_t KestrixInfo::getNvPerfClockLevelCount(uint32_t p)
{
    // Goes to the first NVIDIA backend regardless of the GPU list; p is its physical GPU index.
    GpuBackend* backend = backendFor(kGpuSourceNvidia);
    return backend != nullptr ? backend->perfClockLevelCount(p) : 0;
}

bool KestrixInfo::getNvPerfClocks(uint32_t p, uint32_t level, float* core, float* memory, float* shader)
{
    GpuBackend* backend = backendFor(kGpuSourceNvidia);
    // All three outputs are required here, unlike the other getters.
    if (backend == nullptr || core == nullptr || memory == nullptr || shader == nullptr) {
        return false;
    }
    return backend->perfClocks(p, level, *core, *memory, *shader);
}

uint32_t KestrixInfo::getAtiCardCount() const
{
    // Counts entries whose source is AMD, whichever backend appended them.
    return static_cast<uint32_t>(
        std::count_if(gpus_.begin(), gpus_.end(), [](const auto& entry) { return entry->source == kGpuSourceAmd; }));
}

const AdlAdapter* KestrixInfo::getAtiAdapter(uint32_t a) const
{
    const GpuBackend* backend = backendFor(kGpuSourceAmd);
    // a indexes the AMD backend's own adapters, not the GPU list; null when no backend answers for
    // AMD.
    return backend != nullptr ? backend->adapter(a) : nullptr;
}

bool KestrixInfo::refreshAtiPerfLevels(uint32_t a)
{
    GpuBackend* backend = backendFor(kGpuSourceAmd);
    // False when there is no AMD backend or the backend keeps the default refreshAdapterLevels.
    return backend != nullptr && backend->refreshAdapterLevels(a);
}

} // namespace Kestrixnm
