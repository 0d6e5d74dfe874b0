// The SPH passes built to give the same bits on every x86-64 processor: the baseline instruction
// set, no contraction of a*b+c into a fused multiply-add (flags set in CMakeLists.txt) and
// correctly rounded square roots in place of the processor's reciprocal square-root estimate.
// Every operation is then an IEEE operation with one defined result.
#define FLUIDSDK_EXACT_SQRT 1
#include "fluidsdk/sph_passes_impl.h"

namespace fluidsdk {

extern const SphKernelSet kSphKernels_portable = {"portable", densitySlab, finishDensity, forceSlab, finishForces};

} // namespace fluidsdk
