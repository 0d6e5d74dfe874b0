// Particle storage: allocation once at capacity, aging and removal, appending.
#include "fluidsdk/particle_store.h"

#include <cmath>

#include "fluidsdk/cell_sort.h"

namespace fluidsdk {

namespace {

// Time steps arrive as floats; a life this close to zero is used up, so that a lifetime that is a
// whole number of steps lasts exactly that many steps.
constexpr double kLifeTolerance = 1e-4;

} // namespace

// Every array is sized to capacity here and never grows, so append refuses rather than
// reallocating.
ParticleState::ParticleState(std::size_t capacity)
    : x(capacity)
    , y(capacity)
    , z(capacity)
    , vx(capacity)
    , vy(capacity)
    , vz(capacity)
    , life(capacity)
    , id(capacity)
{ }

// The six per-axis float arrays share one size, so x's byte count is taken six times.
std::size_t ParticleState::bytes() const { return x.bytes() * 6 + life.bytes() + id.bytes(); }

ParticleStore::ParticleStore(std::size_t capacity)
    : state(capacity)
    , reordered(capacity)
    , density(capacity)
    , pressureTerm(capacity)
    , inverseDensity(capacity)
    , ax(capacity)
    , ay(capacity)
    , az(capacity)
    , colourX(capacity)
    , colourY(capacity)
    , colourZ(capacity)
    , colourLaplacian(capacity)
    , surfaceX(capacity)
    , surfaceY(capacity)
    , surfaceZ(capacity)
    , surfaceSum(capacity)
    , wallFill(capacity)
    , wallFillGradientX(capacity)
    , wallFillGradientY(capacity)
    , wallFillGradientZ(capacity)
    , pairCount(capacity)
    , collisionFlags(capacity)
    , normalX(capacity)
    , normalY(capacity)
    , normalZ(capacity)
    , keys(capacity)
    , keysScratch(capacity)
    , order(capacity)
    , orderScratch(capacity)
    , quantX(capacity)
    , rowStart(capacity + 1)
    , rowKey(capacity)
    , slabRow(capacity + 2)
    , windows(capacity * 2 * kWindowsPerParticle)
    , windowCount(capacity)
    , digitCounts(radixParts(capacity) * kRadixDigits)
    , freeIds(capacity)
    , capacity_(capacity)
{
    // Ids are stacked in descending order so that popping from the top hands out 0 first. With
    // capacity 3 the stack is [2, 1, 0], and the first append takes freeIds[2] = 0.
    for (std::size_t i = 0; i < capacity; ++i)
        freeIds[i] = static_cast<std::uint32_t>(capacity - 1 - i);
    freeIdCount = capacity;
}

std::size_t ParticleStore::bytes() const
{
    // The factor 21 counts the float arrays sized like density, from density through normalZ. keys
    // and order are doubled for their scratch arrays.
    return state.bytes() + reordered.bytes() + density.bytes() * 21 + pairCount.bytes() + collisionFlags.bytes() + keys.bytes() * 2
        + order.bytes() * 2 + quantX.bytes() + rowStart.bytes() + rowKey.bytes() + slabRow.bytes() + windows.bytes() + windowCount.bytes()
        + digitCounts.bytes() + freeIds.bytes();
}

std::size_t ParticleStore::ageAndRemove(double dt)
{
    ParticleState& s = state;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // An infinite life stays infinite after subtracting dt, so such particles are never
        // removed.
        const double life = s.life[i] - dt;
        // The tolerance scales with dt. A lifetime of two steps can leave a tiny float remainder
        // instead of 0, and this removes it on the second step.
        if (life <= kLifeTolerance * dt) {
            freeIds[freeIdCount++] = s.id[i];
            continue;
        }
        // Compacts in place. Because kept never exceeds i, each copy reads a slot that has not yet
        // been overwritten, and the survivors keep their order.
        s.x[kept] = s.x[i];
        s.y[kept] = s.y[i];
        s.z[kept] = s.z[i];
        s.vx[kept] = s.vx[i];
        s.vy[kept] = s.vy[i];
        s.vz[kept] = s.vz[i];
        s.life[kept] = life;
        s.id[kept] = s.id[i];
        ++kept;
    }
    const std::size_t removed = count - kept;
    count = kept;
    return removed;
}

bool ParticleStore::append(float px, float py, float pz, float pvx, float pvy, float pvz, double lifetime)
{
    // A free id must also be available; count and freeIdCount are checked separately.
    if (count >= capacity_ || freeIdCount == 0)
        return false;
    ParticleState& s = state;
    s.x[count] = px;
    s.y[count] = py;
    s.z[count] = pz;
    s.vx[count] = pvx;
    s.vy[count] = pvy;
    s.vz[count] = pvz;
    // A lifetime of zero or below means the particle lives forever.
    s.life[count] = lifetime > 0 ? lifetime : INFINITY;
    s.id[count] = freeIds[--freeIdCount];
    ++count;
    return true;
}

} // namespace fluidsdk
