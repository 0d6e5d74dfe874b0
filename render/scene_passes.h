// The 3D part of each frame: an ambient pass that lays down depth and a dim
// red base, then per shadow-casting light a shadow-map pass (the scene's
// depth from the light into the 2048 x 2048 target, the ground left out)
// and a lit pass that adds the light where the 64-tap shadow lookup says so.
#pragma once

#include "engine/math.h"
#include "render/particles.h"

#include <functional>

namespace Murvane_nsp {
class mvCamera;
class mvLight;
class mvRenderTarget;
class mvTexture;
} // namespace Murvane_nsp

namespace render {

struct Demo;
struct SceneResources;

struct PassRecord {
    Murvane_nsp::mvCamera* camera = nullptr;
    float ambientColour[4] = {0.4f, 0.0f, 0.0f, 1.0f};
    Murvane_nsp::mvRenderTarget* shadowTarget = nullptr;
    Murvane_nsp::mvTexture* shadowTexture = nullptr;
    Murvane_nsp::mvCamera* shadowCamera = nullptr;
    Murvane_nsp::mvLight* light = nullptr;
    Murvane_nsp::mvVector4 lightPosition;
    Murvane_nsp::mvVector4 lightDirection;
    // Draws the particles that take part in the scene passes (the SMILEY
    // look), with the pass's camera applied; empty when none do.
    std::function<void(ParticlePass)> drawParticles;
};

// The record of this frame's passes (camera, shadow target, particles);
// the light fields are filled per light.
PassRecord makePassRecord(Demo& d);

// Clear colour (0.07, 0, 0, 1) in both cases; while the sceneRendering
// setting is off only the clear. Clears the demo's firstFrame.
void drawScene(Demo& d, float seconds);

void ambientPass(SceneResources& scene, const PassRecord& record, float seconds);
void shadowPass(SceneResources& scene, const PassRecord& record, float seconds);
void litPass(SceneResources& scene, const PassRecord& record, float seconds);

// Maps the light's clip coordinates to [0, 1] texture and depth coordinates (column-major).
extern const float kShadowBiasMatrix[16];

} // namespace render
