// The SPH passes built for the baseline instruction set (flags set in CMakeLists.txt).
#include "fluidsdk/sph_passes_impl.h"

namespace fluidsdk {

extern const SphKernelSet kSphKernels_baseline = {"baseline", densitySlab, finishDensity, forceSlab, finishForces};

} // namespace fluidsdk
