// Picks the widest build of the SPH passes that this processor runs.
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {

extern const SphKernelSet kSphKernels_baseline;
extern const SphKernelSet kSphKernels_avx2;
extern const SphKernelSet kSphKernels_avx512;

const SphKernelSet& sphKernels() {
    static const SphKernelSet& chosen = [] () -> const SphKernelSet& {
        __builtin_cpu_init();
        const bool fma = __builtin_cpu_supports("fma");
        if (fma && __builtin_cpu_supports("avx512f")) return kSphKernels_avx512;
        if (fma && __builtin_cpu_supports("avx2")) return kSphKernels_avx2;
        return kSphKernels_baseline;
    }();
    return chosen;
}

}  // namespace fluidsdk
