// The SPH passes built for the avx512 instruction set (flags set in CMakeLists.txt).
#include "fluidsdk/sph_passes_impl.h"

namespace fluidsdk {

extern const SphKernelSet kSphKernels_avx512 = {"avx512", densitySlab, finishDensity, forceSlab, finishForces};

} // namespace fluidsdk
