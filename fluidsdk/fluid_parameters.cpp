// Derivation of a fluid's constants from its descriptor.
#include "fluidsdk/fluid_parameters.h"

#include <cmath>

#include "fluidsdk/kernel_share.h"

namespace fluidsdk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sum of (h^2 - r^2)^3 over a cubic lattice of spacing s around one of its points (self included).
double latticeKernelSum(double s, double h)
{
    // reach = ceil(h / s) lattice steps along each axis cover every point within h. With the
    // default h = 1.2 s, reach is 2, so 125 points are tried and 7 pass the r2 < h*h test: the
    // point itself and its 6 face neighbours (r2 = s^2). Edge neighbours at 2 s^2 fall outside.
    const int reach = static_cast<int>(std::ceil(h / s));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j)
            for (int k = -reach; k <= reach; ++k) {
                const double r2 = (i * i + j * j + k * k) * s * s;
                if (r2 < h * h)
                    sum += std::pow(h * h - r2, 3);
            }
    return sum;
}

} // namespace

FluidParameters deriveFluidParameters(const NxFluidDesc& desc)
{
    FluidParameters p;
    const double s = 1.0 / desc.restParticlesPerMeter;
    const double h = desc.kernelRadiusMultiplier * s;
    p.spacing = static_cast<float>(s);
    p.kernelRadius = static_cast<float>(h);
    p.motionLimit = static_cast<float>(desc.motionLimitMultiplier * s);
    p.collisionDistance = static_cast<float>(desc.collisionDistanceMultiplier * s);
    p.packetEdge = static_cast<float>(desc.packetSizeMultiplier * h);
    p.restDensity = desc.restDensity;
    p.stiffness = desc.stiffness;
    p.viscosity = desc.viscosity;
    p.surfaceTension = desc.surfaceTension;
    p.damping = desc.damping;
    p.restitutionStatic = desc.restitutionForStaticShapes;
    p.frictionStatic = desc.dynamicFrictionForStaticShapes;
    p.restitutionDynamic = desc.restitutionForDynamicShapes;
    p.frictionDynamic = desc.dynamicFrictionForDynamicShapes;
    // Only NX_F_SPH turns particle interaction on; NX_F_NO_PARTICLE_INTERACTION, or any other
    // value, leaves it off.
    p.particleInteraction = desc.simulationMethod == NX_F_SPH;

    // poly6 stays in double until latticeSum is known, so the particle mass below is formed from
    // unrounded factors.
    const double poly6 = 315.0 / (64.0 * kPi * std::pow(h, 9));
    p.poly6 = static_cast<float>(poly6);
    p.spikyGradient = static_cast<float>(45.0 / (kPi * std::pow(h, 6)));
    p.viscosityLaplacian = static_cast<float>(45.0 / (kPi * std::pow(h, 6)));
    p.poly6Gradient = static_cast<float>(-945.0 / (32.0 * kPi * std::pow(h, 9)));
    const double latticeSum = latticeKernelSum(s, h);
    p.latticeKernelSum = static_cast<float>(latticeSum);
    // This mass makes a particle on a rest-spacing lattice see exactly restDensity. Its density
    // sum, mass * poly6 * latticeSum, then equals desc.restDensity.
    p.particleMass = static_cast<float>(desc.restDensity / (poly6 * latticeSum));
    // The colour field falls from 1 to 0 across about one kernel radius at a free surface.
    p.surfaceThreshold = static_cast<float>(0.3 / h);
    fillFreeSurfaceTable(p);
    fillWallTable(p);
    return p;
}

} // namespace fluidsdk
