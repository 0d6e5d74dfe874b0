// The fluids on screen, in three looks chosen by particle_type: SMILEY (lit
// sphere sprites with shadows, drawn inside each scene pass), LAVA (glowing
// textured sprites) and POINT (plain points), both drawn after the passes.
#pragma once

#include "core/startup_options.h"
#include "physics/physics_world.h"

namespace Murvane_nsp {
class mvGpuShader;
class mvTexture;
} // namespace Murvane_nsp

namespace render {

enum ParticlePass { kParticlePassLit = 1, kParticlePassAmbient = 2, kParticlePassShadow = 3 };

struct ParticleResources {
    Murvane_nsp::mvGpuShader* particleShader = nullptr; // "ParticleShader", lit pass
    Murvane_nsp::mvGpuShader* particleAmbientShader = nullptr; // ambient and shadow passes
    Murvane_nsp::mvGpuShader* lavaShader = nullptr;
    Murvane_nsp::mvTexture* smileyTexture = nullptr;
    Murvane_nsp::mvTexture* lavaTexture = nullptr;
};

// The three particle shaders for a window height; false when one was
// refused (reported by the common shader procedure).
bool createParticleShaders(ParticleResources& particles, int windowHeight, bool amdVariant, bool postFx);
// The smiley picture beside the program and the embedded lava sprite; false
// (after the error box) when one cannot be made.
bool createParticleTextures(ParticleResources& particles);

// Every fluid of every scene in the SMILEY look, for one scene pass.
void drawSmileyParticles(const ParticleResources& particles, physics::PhysicsWorld& physics, ParticlePass pass);
// LAVA (POINT when the driver has no point sprites) or POINT, after the passes.
void drawLavaOrPointParticles(
    const ParticleResources& particles, physics::PhysicsWorld& physics, core::ParticleType type, bool pointSprites);

// One fluid in each look.
void drawSmileyParticles(const ParticleResources& particles, physics::FluidSlot& fluid, ParticlePass pass);
void drawLavaParticles(const ParticleResources& particles, physics::FluidSlot& fluid);
void drawPointParticles(physics::FluidSlot& fluid, float pointSize);

// The 4-float render copies from the newest particle data, coloured for the
// look; only when fresh data arrived.
void refreshRenderCopies(physics::FluidSlot& fluid, core::ParticleType type);

} // namespace render
