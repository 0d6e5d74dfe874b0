// Particle shaders and textures, the render copies and the three looks.
#include "render/particles.h"

#include "core/message_boxes.h"
#include "core/process_state.h"
#include "engine/gpu_shader.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/texture_mgr.h"
#include "engine/types.h"
#include "render/gpu_shader_setup.h"
#include "render/lava_sprite.h"
#include "render/particle_shaders.h"

#include <cmath>

namespace render {

using namespace Murvane_nsp;

namespace {

// Passed to every particle shader as pointRadius. The lit shader uses it to offset the sphere
// surface for specular.
constexpr float kPointRadius = 0.0625f;

// The sprite scale of a window height: height / tan(30 degrees).
float pointScale(int windowHeight) { return static_cast<float>(windowHeight) / static_cast<float>(std::tan(0.5235987715423107)); }

// Returns true for Created and for Skipped, and false only for Failed. A skipped shader leaves its
// pointer null, and the draw functions check for that.
bool createShader(const char* name, const std::string& vertex, const std::string& pixel, mvGpuShader*& shader, int windowHeight,
    std::initializer_list<std::pair<const char*, int>> samplers)
{
    // With tan(30°) ≈ 0.577, a height of 720 gives a scale of about 1247.
    const float scale = pointScale(windowHeight);
    // The sampler list and scale are captured by reference. createDemoShader runs the lambda
    // before it returns.
    return createDemoShader(name, vertex, pixel, shader, [&](mvGpuShader& s) {
        for (const auto& [sampler, unit] : samplers)
            s.setUniform1i(sampler, unit);
        s.setUniform1f("pointRadius", kPointRadius);
        s.setUniform1f("pointScale", scale);
    }) != ShaderCreation::Failed;
}

// Both particle textures get the same format, opacity-map range and function type.
void prepareParticleTexture(mvTexture* texture)
{
    texture->changePixelFormat(2);
    texture->updateOpacityMap(0.1f, 1.0f);
    texture->setFunctionType(0);
}

// Visits every fluid of every scene slot and skips null fluid entries.
template <typename Draw> void forEachFluid(physics::PhysicsWorld& physics, Draw draw)
{
    for (auto& slot : physics.sceneSlots) {
        for (auto& fluid : slot->fluids) {
            if (fluid)
                draw(*fluid);
        }
    }
}

} // namespace

// Stops at the first failed shader because of &&. The lit shader takes shadowMap on unit 0 and
// tex0 on unit 1, which matches the lit pass in drawSmileyParticles binding its texture to unit 1.
bool createParticleShaders(ParticleResources& p, int windowHeight, bool amdVariant, bool postFx)
{
    const ParticleShaderVariant variant {amdVariant, postFx};
    return createShader("ParticleShader", particleVertexShaderSource(variant), particlePixelShaderSource(variant), p.particleShader,
               windowHeight, {{"shadowMap", 0}, {"tex0", 1}})
        && createShader("ParticleShaderAmbientPass", particleAmbientVertexShaderSource(variant), particleAmbientPixelShaderSource(variant),
            p.particleAmbientShader, windowHeight, {{"tex0", 0}})
        && createShader("ParticleShaderLava", lavaVertexShaderSource(variant), lavaPixelShaderSource(variant), p.lavaShader, windowHeight,
            {{"tex0", 0}});
}

bool createParticleTextures(ParticleResources& p)
{
    mvTextureMgr* textures = mvTextureMgr::getInstance();
    // The smiley texture is loaded from a file under the program's directory, and the lava sprite
    // from the bytes built into the program. Either missing shows an error box and fails the
    // start.
    p.smileyTexture = textures->createTexture2D(core::programFile("data/smiley.jpg").c_str());
    if (!p.smileyTexture) {
        core::showErrorBox("could not load particle texture!");
        return false;
    }
    prepareParticleTexture(p.smileyTexture);
    p.lavaTexture = textures->createTexture2D("particletex", kLavaSpriteJpeg, kLavaSpriteJpegSize);
    if (!p.lavaTexture) {
        core::showErrorBox("could not load lava particle texture!");
        return false;
    }
    prepareParticleTexture(p.lavaTexture);
    return true;
}

// Allocates both buffers once, with 4 floats for each of maxParticles. It recopies only when
// renderDataFresh is set and then clears the flag, so later draws of the same data copy nothing.
// Example: lifetime 5 and remaining life 2.5 give c = 0.5. Lava gives (0.4, 0.4, 0.4, 0.3), and
// points give 0.5 in all four. A lifetime of 0 gives 0.
void refreshRenderCopies(physics::FluidSlot& fluid, core::ParticleType type)
{
    if (fluid.rendererVertices.size() == 0) {
        fluid.rendererVertices = physics::AlignedBuffer<float>(static_cast<std::size_t>(fluid.maxParticles) * 4);
        fluid.rendererLifeFactors = physics::AlignedBuffer<float>(static_cast<std::size_t>(fluid.maxParticles) * 4);
    }
    if (!fluid.renderDataFresh)
        return;
    const float* positions = fluid.renderPositions.data();
    const float* lives = fluid.renderLifetimes.data();
    float* vertices = fluid.rendererVertices.data();
    float* factors = fluid.rendererLifeFactors.data();
    const float inverseLifetime = fluid.lifetime > 0.0f ? 1.0f / fluid.lifetime : 0.0f;
    const bool lava = type == core::ParticleType::Lava;
    // Reads 3 floats per particle from the physics copies and writes 4, with w = 1. Only the first
    // lifetime float of each triple is used. It writes renderParticles entries into buffers sized
    // for maxParticles.
    for (unsigned i = 0; i < fluid.renderParticles; ++i) {
        vertices[4 * i + 0] = positions[3 * i + 0];
        vertices[4 * i + 1] = positions[3 * i + 1];
        vertices[4 * i + 2] = positions[3 * i + 2];
        vertices[4 * i + 3] = 1.0f;
        const float c = lives[3 * i] * inverseLifetime;
        factors[4 * i + 0] = lava ? 0.8f * c : c;
        factors[4 * i + 1] = lava ? 0.8f * c : c;
        factors[4 * i + 2] = lava ? 0.8f * c : c;
        factors[4 * i + 3] = lava ? 0.6f * c : c;
    }
    fluid.renderDataFresh = false;
}

// Draws straight from the 3-float physics copies, so the colour input's x is the raw remaining
// life. The vertex shaders divide it by the max_lifetime set below. The texture goes to unit 1 in
// the lit pass and unit 0 otherwise, matching each shader's tex0.
void drawSmileyParticles(const ParticleResources& p, physics::FluidSlot& fluid, ParticlePass pass)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    if (p.smileyTexture) {
        renderer->setActiveTextureUnit(pass == kParticlePassLit ? 1 : 0);
        renderer->bindTexture(p.smileyTexture);
    }
    mvGpuShader* shader = pass == kParticlePassLit ? p.particleShader : p.particleAmbientShader;
    if (!shader)
        return;
    shader->bind();
    shader->setUniform1f("max_lifetime", fluid.lifetime);
    renderer->preDraw();
    renderer->setPointSprites(true);
    renderer->drawPointArrays(static_cast<int>(fluid.renderParticles), fluid.renderPositions.data(), 3, fluid.renderLifetimes.data(), 3);
    renderer->setPointSprites(false);
    shader->unbind();
    // Returns the active unit to 0 so later binds land on the unit other code expects.
    renderer->setActiveTextureUnit(0);
}

// Additive blending (SRC_ALPHA, ONE) with the depth test on but depth writes off. The sprites are
// hidden by the scene but not by each other, and the order they draw in does not matter. Writes
// are turned back on and blending off afterwards.
void drawLavaParticles(const ParticleResources& p, physics::FluidSlot& fluid)
{
    refreshRenderCopies(fluid, core::ParticleType::Lava);
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->unbindGpuShader();
    if (p.lavaTexture) {
        renderer->setActiveTextureUnit(0);
        renderer->bindTexture(p.lavaTexture);
    }
    if (!p.lavaShader)
        return;
    p.lavaShader->bind();
    renderer->setPointSprites(true);
    renderer->disableState(MV_STATE_LIGHTING);
    renderer->enableState(MV_STATE_TEXTURE_2D);
    renderer->enableState(MV_STATE_BLEND);
    renderer->setBlendFactors(MV_BLEND_SRC_ALPHA, MV_BLEND_ONE);
    renderer->enableState(MV_STATE_DEPTH_TEST);
    renderer->disableState(MV_STATE_DEPTH_WRITE);
    renderer->preDraw();
    renderer->drawPointArrays(
        static_cast<int>(fluid.renderParticles), fluid.rendererVertices.data(), 4, fluid.rendererLifeFactors.data(), 4);
    renderer->setPointSprites(false);
    p.lavaShader->unbind();
    renderer->enableState(MV_STATE_DEPTH_WRITE);
    renderer->disableState(MV_STATE_BLEND);
}

// Draws the 4-float render copies with no shader and a fixed point size, alpha-blended by the life
// factor. The point size returns to 1 afterwards.
void drawPointParticles(physics::FluidSlot& fluid, float pointSize)
{
    refreshRenderCopies(fluid, core::ParticleType::Point);
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->unbindGpuShader();
    renderer->disableState(MV_STATE_LIGHTING);
    renderer->disableState(MV_STATE_TEXTURE_2D);
    renderer->enableState(MV_STATE_BLEND);
    renderer->setBlendFactors(MV_BLEND_SRC_ALPHA, MV_BLEND_ONE_MINUS_SRC_ALPHA);
    renderer->enableState(MV_STATE_DEPTH_TEST);
    renderer->setPointSize(pointSize);
    renderer->preDraw();
    renderer->drawPointArrays(
        static_cast<int>(fluid.renderParticles), fluid.rendererVertices.data(), 4, fluid.rendererLifeFactors.data(), 4);
    renderer->setPointSize(1.0f);
}

void drawSmileyParticles(const ParticleResources& p, physics::PhysicsWorld& physics, ParticlePass pass)
{
    forEachFluid(physics, [&](physics::FluidSlot& fluid) { drawSmileyParticles(p, fluid, pass); });
}

// The textured lava look needs point-sprite support. Without it, lava is drawn the same way as any
// other non-smiley type: as plain 6-pixel points.
void drawLavaOrPointParticles(const ParticleResources& p, physics::PhysicsWorld& physics, core::ParticleType type, bool pointSprites)
{
    if (type == core::ParticleType::Lava && pointSprites)
        forEachFluid(physics, [&](physics::FluidSlot& fluid) { drawLavaParticles(p, fluid); });
    else
        forEachFluid(physics, [](physics::FluidSlot& fluid) { drawPointParticles(fluid, 6.0f); });
}

} // namespace render
