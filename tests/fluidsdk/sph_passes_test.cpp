// The SPH passes of every instruction-set build this processor runs, against a direct sum over
// all pairs in double precision, on a cloud that has a lattice (particles on cell boundaries)
// standing on a ground plane, random clumps, lone particles, two coincident particles and a pair
// exactly one kernel radius apart.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "fluid_test_support.h"
#include "fluidsdk/cell_sort.h"
#include "fluidsdk/fluid_parameters.h"
#include "fluidsdk/kernel_share.h"
#include "fluidsdk/particle_store.h"
#include "fluidsdk/sph_accelerations.h"
#include "fluidsdk/wall_boundary.h"

using namespace fluidsdk;

namespace {

// Double-precision expected values for each particle. Rounding can move a pair lying within 1e-5
// of h² to either side of the boundary, so the two pair counts bracket the count the kernels may
// report.
struct Reference {
    std::vector<double> density, ax, ay, az;
    std::vector<double> forceScale; // sum of the magnitudes of every term of a particle's force
    std::vector<bool> nearThreshold; // surface tension may or may not act (float rounding)
    std::size_t pairsSurelyInside = 0, pairsPossiblyInside = 0;
};

// Works over all ordered pairs, self included, in two passes. The first pass computes each density
// and its free-surface derivatives; the second computes accelerations, which need every
// neighbour's density.
Reference directSums(const ParticleStore& store, const FluidParameters& p)
{
    const ParticleState& s = store.state;
    const std::size_t n = store.count;
    const double h = p.kernelRadius, h2 = h * h, m = p.particleMass;
    Reference ref;
    ref.density.assign(n, 0);
    const auto distance2 = [&](std::size_t i, std::size_t j, double d[3]) {
        d[0] = double {s.x[i]} - s.x[j], d[1] = double {s.y[i]} - s.y[j], d[2] = double {s.z[i]} - s.z[j];
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    // The free surface's derivatives of each particle's energy by G and by the sum.
    std::vector<double> share(n), byG(3 * n), bySum(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The self term adds h⁶ to sum, so sum is positive and the divisions by it below are safe
        // from zero.
        double sum = 0, gradient[3] = {0, 0, 0};
        for (std::size_t j = 0; j < n; ++j) {
            double d[3];
            const double r2 = distance2(i, j, d);
            if (r2 < h2) {
                sum += std::pow(h2 - r2, 3);
                for (int k = 0; k < 3; ++k)
                    gradient[k] += (h2 - r2) * (h2 - r2) * d[k];
            }
            if (j > i && r2 < h2 * (1 - 1e-5))
                ++ref.pairsSurelyInside;
            if (j > i && r2 < h2 * (1 + 1e-5))
                ++ref.pairsPossiblyInside;
        }
        // The free surface takes what the shapes leave of the sum's relative gradient.
        const double wall[3] = {store.wallFillGradientX[i], store.wallFillGradientY[i], store.wallFillGradientZ[i]};
        double u[3], surface[3], length = 0;
        for (int k = 0; k < 3; ++k) {
            // Because the derivative of (h² − r²)³ with respect to x_i is −6(h² − r²)²d, u is the
            // gradient of log(sum).
            u[k] = -6 * gradient[k] / sum;
            surface[k] = u[k] - wall[k];
            length += surface[k] * surface[k];
        }
        length = std::sqrt(length);
        const HalfSpaceShare air = freeSurfaceShare(p, static_cast<float>(length));
        const double fluidShare = store.wallFill[i] * (1 - air.share);
        const bool least = fluidShare <= 1.0 / 16;
        // The share is floored at 1/16. For example, a fluid share of 0.03 becomes 0.0625; the
        // floor stops the division in the density from blowing up.
        share[i] = least ? 1.0 / 16 : fluidShare;
        // Dividing by the share restores a full-kernel density: a particle with half its
        // neighbourhood missing (share 0.5) is scaled up by two.
        ref.density[i] = m * p.poly6 * sum / share[i];
        const double pressureOverRho = p.stiffness * std::max(0.0, ref.density[i] - p.restDensity) / ref.density[i];
        // The derivatives are zero when the share is clamped, since it then no longer varies, or
        // when length is zero, which would otherwise be divided by.
        const double byLength = least || length == 0 ? 0 : pressureOverRho * air.slope / ((1 - air.share) * length);
        for (int k = 0; k < 3; ++k)
            byG[3 * i + k] = byLength * -6 / sum * surface[k];
        bySum[i] = -byLength * (surface[0] * u[0] + surface[1] * u[1] + surface[2] * u[2]) / sum;
    }
    // Never tensile.
    std::vector<double> pressure(n);
    // Each pressure is already divided by ρ² and the share, so the pair term below only sums the
    // two particles' values.
    for (std::size_t i = 0; i < n; ++i)
        pressure[i] = m * p.spikyGradient * p.stiffness * std::max(0.0, ref.density[i] - p.restDensity)
            / (ref.density[i] * ref.density[i] * share[i]);
    ref.ax.assign(n, 0), ref.ay.assign(n, 0), ref.az.assign(n, 0), ref.forceScale.assign(n, 0);
    ref.nearThreshold.assign(n, false);
    const double viscosity = p.viscosity * m * p.viscosityLaplacian, normal = m * p.poly6Gradient;
    for (std::size_t i = 0; i < n; ++i) {
        double colour[3] = {0, 0, 0}, laplacian = 0;
        // The shapes' push.
        const double push = p.stiffness * std::max(0.0, ref.density[i] - p.restDensity) / ref.density[i];
        const double wall[3] = {store.wallFillGradientX[i], store.wallFillGradientY[i], store.wallFillGradientZ[i]};
        ref.ax[i] += push * wall[0], ref.ay[i] += push * wall[1], ref.az[i] += push * wall[2];
        ref.forceScale[i] += push * std::sqrt(wall[0] * wall[0] + wall[1] * wall[1] + wall[2] * wall[2]);
        for (std::size_t j = 0; j < n; ++j) {
            double d[3];
            const double r2 = distance2(i, j, d);
            if (r2 >= h2)
                continue;
            // q = h² − r²; both the colour gradient and the free-surface terms use q².
            const double q = h2 - r2, s2 = q * q;
            for (int k = 0; k < 3; ++k)
                colour[k] += normal * s2 * d[k] / ref.density[j];
            laplacian += normal * q * (3 * h2 - 7 * r2) / ref.density[j];
            // The free surface: the derivative of both particles' energies by x_i through G and the sum.
            double l[3], along = 6 * s2 * (bySum[i] + bySum[j]), surfaceForce = 0;
            for (int k = 0; k < 3; ++k) {
                l[k] = byG[3 * i + k] - byG[3 * j + k];
                along += 4 * q * l[k] * d[k];
            }
            for (int k = 0; k < 3; ++k) {
                const double f = along * d[k] - s2 * l[k];
                (k == 0 ? ref.ax : k == 1 ? ref.ay : ref.az)[i] += f;
                surfaceForce += f * f;
            }
            ref.forceScale[i] += std::sqrt(surfaceForce);
            // Pressure and viscosity divide by r, so the self pair and coincident pairs are
            // skipped for them. The surface terms above have already counted these pairs.
            if (j == i || r2 <= 1e-30)
                continue;
            const double r = std::sqrt(r2), hr = h - r;
            const double wp = (pressure[i] + pressure[j]) * hr * hr / r;
            const double wv = viscosity * hr / (ref.density[i] * ref.density[j]);
            const double dv[3] = {double {s.vx[j]} - s.vx[i], double {s.vy[j]} - s.vy[i], double {s.vz[j]} - s.vz[i]};
            ref.ax[i] += wp * d[0] + wv * dv[0];
            ref.ay[i] += wp * d[1] + wv * dv[1];
            ref.az[i] += wp * d[2] + wv * dv[2];
            // forceScale adds up term magnitudes, so the tolerance grows with forces that cancel
            // each other.
            ref.forceScale[i] += std::fabs(wp) * r + std::fabs(wv) * std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
        }
        const double gradient = std::sqrt(colour[0] * colour[0] + colour[1] * colour[1] + colour[2] * colour[2]);
        // Within 0.1% of the threshold, float rounding can flip whether surface tension acts, so
        // these particles are exempt from the force check.
        ref.nearThreshold[i] = std::fabs(gradient - p.surfaceThreshold) < 1e-3 * p.surfaceThreshold;
        if (gradient > p.surfaceThreshold) {
            const double k = -p.surfaceTension * laplacian / ref.density[i] / gradient;
            ref.ax[i] += k * colour[0], ref.ay[i] += k * colour[1], ref.az[i] += k * colour[2];
            ref.forceScale[i] += std::fabs(k) * gradient;
        }
    }
    return ref;
}

// Holds 720 lattice particles, 1800 clump particles, 50 lone particles and 4 special ones: 2574 in
// a store of 3000. The cell layout and wall terms are computed once and shared by every run.
class SphPasses : public ::testing::Test {
protected:
    SphPasses()
        : params(deriveFluidParameters(fluidtest::demoLikeFluid(3000)))
        , store(3000)
    {
        // The fixed seed makes the cloud identical on every run.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const float s = params.spacing, h = params.kernelRadius;
        const auto add
            = [&](float x, float y, float z) { ASSERT_TRUE(store.append(x, y, z, unit(random), unit(random), unit(random), 10.0)); };
        // A lattice whose points lie on cell boundaries (h is three spacings).
        for (int k = 0; k < 12; ++k)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 12; ++i)
                    add(i * s - 6 * h, j * s, k * s - 3 * h);
        // Clumps denser than rest along z (so the cloud spans several slabs), overlapping the
        // lattice and each other.
        for (int c = 0; c < 12; ++c) {
            // The clump centres 0.7(c − 6) spread from −4.2 to 3.5 along z.
            const float cx = 2 * unit(random), cy = 0.5f + 0.5f * unit(random), cz = 0.7f * (c - 6) + 0.3f * unit(random);
            for (int i = 0; i < 150; ++i)
                add(cx + 0.4f * unit(random), cy + 0.4f * unit(random), cz + 0.4f * unit(random));
        }
        // Lone particles far apart, two coincident ones and a pair exactly h apart along x.
        for (int i = 0; i < 50; ++i)
            add(20 + 10 * unit(random), 10 * unit(random), -20 + 10 * unit(random));
        add(5, 5, 5);
        add(5, 5, 5);
        add(-5, 1, -5);
        // This pair sits exactly on r² = h², the case the reference brackets with its two pair
        // counts.
        add(-5 + h, 1, -5);
        layout = sortByCell(store, params.kernelRadius, WorkSplitter(nullptr));
        CollisionShape plane {};
        plane.type = NX_SHAPE_PLANE;
        plane.planeNormal = {0, 1, 0};
        plane.planeD = -0.5f * s;
        // Fills wallFill and its gradients, which both the direct sums and the kernels read.
        computeWallTerms({plane}, store, params, WorkSplitter(nullptr));
    }

    struct Results {
        std::vector<float> density, ax, ay, az;
        std::size_t pairs = 0;
    };

    // Copies the outputs out, because the next call overwrites the store's buffers. It also sums
    // every particle's pair count.
    Results run(const SphKernelSet& kernels, const WorkSplitter& splitter)
    {
        computeSphAccelerations(kernels, store, layout, params, splitter);
        Results r;
        r.density.assign(store.density.data(), store.density.data() + store.count);
        r.ax.assign(store.ax.data(), store.ax.data() + store.count);
        r.ay.assign(store.ay.data(), store.ay.data() + store.count);
        r.az.assign(store.az.data(), store.az.data() + store.count);
        for (std::size_t i = 0; i < store.count; ++i)
            r.pairs += store.pairCount[i];
        return r;
    }

    FluidParameters params;
    ParticleStore store;
    CellLayout layout;
};

TEST_F(SphPasses, EveryBuildMatchesTheDirectSumOverAllPairs)
{
    const Reference ref = directSums(store, params);
    // Checks that the cloud is dense and that more than 400 particles feel the plane, so the wall
    // terms are really exercised.
    ASSERT_GT(ref.pairsSurelyInside, 50000u);
    ASSERT_GT(std::count_if(store.wallFill.data(), store.wallFill.data() + store.count, [](float w) { return w < 1; }), 400);
    for (const SphKernelSet* kernels : sphKernelBuilds()) {
        SCOPED_TRACE(kernels->name);
        const Results r = run(*kernels, WorkSplitter(nullptr));
        EXPECT_GE(r.pairs, ref.pairsSurelyInside);
        EXPECT_LE(r.pairs, ref.pairsPossiblyInside);
        int faults = 0;
        // Reporting stops after five faults per build to keep the output readable.
        for (std::size_t i = 0; i < store.count && faults < 5; ++i) {
            const bool densityOk = std::fabs(r.density[i] - ref.density[i]) <= 1e-5 * ref.density[i];
            // The tolerance is relative to forceScale, plus an absolute 1e-3 for forces near zero.
            const double tolerance = 1e-4 * ref.forceScale[i] + 1e-3;
            const bool forceOk = ref.nearThreshold[i]
                || (std::fabs(r.ax[i] - ref.ax[i]) <= tolerance && std::fabs(r.ay[i] - ref.ay[i]) <= tolerance
                    && std::fabs(r.az[i] - ref.az[i]) <= tolerance);
            if (densityOk && forceOk)
                continue;
            ++faults;
            ADD_FAILURE() << "particle " << i << ": density " << r.density[i] << " (direct " << ref.density[i] << "), acceleration "
                          << r.ax[i] << ", " << r.ay[i] << ", " << r.az[i] << " (direct " << ref.ax[i] << ", " << ref.ay[i] << ", "
                          << ref.az[i] << ")";
        }
    }
}

TEST_F(SphPasses, WorkersGiveTheSameBitsAsOneThread)
{
    // Needs at least two slabs of each parity for the pool to run them concurrently.
    ASSERT_GE(layout.slabCount, 4u); // slabs of one parity run side by side
    tbb::task_arena pool(2);
    for (const SphKernelSet* kernels : sphKernelBuilds()) {
        SCOPED_TRACE(kernels->name);
        const Results alone = run(*kernels, WorkSplitter(nullptr));
        const Results shared = run(*kernels, WorkSplitter(&pool));
        // Whole vectors are compared with ==, so every float must match exactly.
        EXPECT_EQ(alone.density, shared.density);
        EXPECT_EQ(alone.ax, shared.ax);
        EXPECT_EQ(alone.ay, shared.ay);
        EXPECT_EQ(alone.az, shared.az);
    }
}

} // namespace
