// The SPH passes built for the avx2 instruction set (flags set in CMakeLists.txt).
#include "fluidsdk/sph_passes_impl.h"

namespace fluidsdk {

extern const SphKernelSet kSphKernels_avx2 = {"avx2", densitySlab, finishDensity, forceSlab, finishForces};

} // namespace fluidsdk
