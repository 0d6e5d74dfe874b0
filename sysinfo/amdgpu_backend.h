// The AMD backend: the amdgpu kernel driver's files in sysfs. Cards are the
// /sys/class/drm/card<N> entries whose PCI function is bound to amdgpu; each
// reading comes from the card's hwmon folder, its clock level tables
// (pp_dpm_sclk, pp_dpm_mclk) or gpu_busy_percent. A card that is runtime
// suspended is not read (a read would wake it): its readings are unavailable.
// A file that is missing or holds no valid value reads as unavailable.
#pragma once

#include <filesystem>
#include <vector>

#include "sysinfo/gpu_backend.h"
#include "sysinfo/system_roots.h"

namespace Kestrixnm {

class AmdgpuBackend : public GpuBackend {
public:
    explicit AmdgpuBackend(SystemRoots roots);

    GpuSource source() const override { return kGpuSourceAmd; }
    void detect(GpuList& gpus) override;

    // The "edge" sensor (or the only one) as the GPU temperature, "mem" as
    // the memory temperature.
    bool readTemperatures(GpuEntry& gpu) override;
    // Level i pairs the i-th shader and memory clock levels (the last one of
    // the shorter table repeats); amdgpu reports no voltage per level.
    bool readPerfLevels(GpuEntry& gpu) override;
    // The starred (current) shader clock level as level, the measured clocks
    // where hwmon has them, the graphics voltage; shader 0.
    bool readCurrentClocks(GpuEntry& gpu, int32_t& level, float& core, float& memory, float& shader, float& voltage) override;
    // pwm1 against pwm1_max as percent, fan1_input as RPM; both start at 0.
    bool readFan(GpuEntry& gpu) override;
    bool readUsage(GpuEntry& gpu) override;

    // One record per card, its levels in 10 kHz units.
    const AdlAdapter* adapter(uint32_t a) const override;
    bool refreshAdapterLevels(uint32_t a) override;

private:
    struct Card {
        int number = 0; // N of card<N>
        std::filesystem::path device; // the PCI function's sysfs folder
    };

    const Card* cardOf(const GpuEntry& gpu) const;

    SystemRoots roots_;
    std::vector<Card> cards_;
    std::vector<AdlAdapter> adapters_;
};

} // namespace Kestrixnm
