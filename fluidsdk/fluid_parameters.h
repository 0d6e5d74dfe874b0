// The physical and derived constants of one fluid: lengths from the rest spacing, the particle
// mass that gives a lattice at rest spacing the rest density, and the SPH kernel factors.
#pragma once

#include <array>

#include "fluidsdk/fluid_sdk.h"
#include "fluidsdk/sph_passes.h"

namespace fluidsdk {

// Steps of the wall table (FluidParameters::wallFill).
constexpr int kWallTableSteps = 256;

struct FluidParameters {
    float spacing = 0; // s = 1 / restParticlesPerMeter
    float kernelRadius = 0; // h
    float motionLimit = 0; // largest move per step
    float collisionDistance = 0; // kept from every shape
    float packetEdge = 0;
    float restDensity = 0;
    float particleMass = 0;
    float stiffness = 0;
    float viscosity = 0;
    float surfaceTension = 0;
    float damping = 0;
    float restitutionStatic = 0, frictionStatic = 0, restitutionDynamic = 0, frictionDynamic = 0;
    bool particleInteraction = true;

    float poly6 = 0; // 315 / (64 pi h^9)
    float spikyGradient = 0; // 45 / (pi h^6), magnitude
    float viscosityLaplacian = 0; // 45 / (pi h^6)
    float poly6Gradient = 0; // -945 / (32 pi h^9)
    float surfaceThreshold = 0; // colour-field gradient below which no surface tension acts
    float latticeKernelSum = 0; // sum of (h^2 - r^2)^3 over the rest lattice around one of its points
    // The kernel's share beyond a free surface against its relative gradient (kernel_share.h), in
    // steps of 1 / freeSurfaceTableScale.
    std::array<float, kFreeSurfaceTableSteps + 1> freeSurfaceShare {};
    float freeSurfaceTableScale = 0;
    // The share of the kernel left in the fluid beside a shape, 1 - share beyond a flat surface,
    // and the gradient of its logarithm away from the shape, against the distance to the shape in
    // steps of 1 / wallTableScale (kernel_share.h).
    std::array<float, kWallTableSteps + 1> wallFill {}, wallLogSlope {};
    float wallTableScale = 0;
};

FluidParameters deriveFluidParameters(const NxFluidDesc& desc);

} // namespace fluidsdk
