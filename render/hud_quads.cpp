// Logos, background and progress bar.
#include "render/hud_quads.h"

#include "engine/gpu_shader.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/hud.h"
#include "engine/material.h"
#include "engine/material_mgr.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/texture_mgr.h"
#include "engine/types.h"
#include "render/background_shader.h"
#include "render/gpu_shader_setup.h"
#include "render/logo_pictures.h"
#include "render/post_fx_shaders.h"

namespace render {

using namespace Murvane_nsp;

namespace {

// Lighting off, filled on both faces, blended with the given factors;
// texturing only with a texture.
mvMaterial* createHudMaterial(const char* name, mvTexture* texture, int blendSource, int blendDestination)
{
    // Returns null when the manager makes no material. Callers pass that null on to createQuad and
    // later checks.
    mvMaterial* material = mvMaterialMgr::getInstance()->createMaterial(name);
    if (!material)
        return nullptr;
    material->setRenderingState(MV_STATE_LIGHTING, false);
    // The polygon mode is set to fill, first for both faces and then for the front face.
    material->setPolygonMode(MV_FACE_FRONT_AND_BACK, MV_POLYGON_FILL);
    material->setPolygonMode(MV_FACE_FRONT, MV_POLYGON_FILL);
    material->setRenderingState(MV_STATE_BLEND, true);
    material->setBlendFactors(blendSource, blendDestination);
    // Texturing is on only when a texture was given. The background and progress bar pass null and
    // draw with vertex colour or a shader.
    material->setRenderingState(MV_STATE_TEXTURE_2D, texture != nullptr);
    material->addTexture(texture);
    return material;
}

// A quad in the scene, hidden from its rendering: the frame draws it.
mvHud* createQuad(mvScene* scene, const char* name, float width, float height, float x, float y, float z, mvMaterial* material)
{
    // The quad is added to the scene and then marked invisible, so the scene's own rendering skips
    // it. The draw functions below render it directly.
    mvHud* quad = Murvane::getInstance()->createHud(name);
    quad->create(width, height);
    scene->addNode(quad);
    quad->notifyEvent(MV_EVENT_VISIBLE, false);
    quad->getTripod()->setPosition(x, y, z);
    quad->setMaterial(material);
    return quad;
}

} // namespace

// Must run before createBackgroundQuad and createProgressBar, which size and place their quads
// from the width and height recorded here.
void createLogoQuads(HudQuads& hud, mvScene* scene, int width, int height)
{
    hud.width = width;
    hud.height = height;
    // The half sizes use integer division, so a width of 1281 gives 640. Positions are offsets
    // from the window centre. At 1280 x 720 the logo sits at (-520, -300) and the engine logo at
    // (520, -320).
    const float halfW = static_cast<float>(width / 2), halfH = static_cast<float>(height / 2);
    mvTextureMgr* textures = mvTextureMgr::getInstance();
    hud.logoTexture = textures->createTexture2D("logotex", kLogoJpeg, kLogoJpegSize);
    // When a texture cannot be made, its quad stays null and drawLogos skips it.
    if (hud.logoTexture) {
        hud.logoTexture->changePixelFormat(mvTexture::MV_PIXEL_RGBA);
        hud.logoTexture->updateOpacityMap(0.1f, 1.0f);
        // The program logo blends with ONE / ONE_MINUS_SRC_ALPHA. The engine logo below adds its
        // colour with ONE / ONE.
        hud.logoQuad = createQuad(scene, "", 256.0f, 128.0f, 120.0f - halfW, 60.0f - halfH, 0.0f,
            createHudMaterial("logo_mat", hud.logoTexture, MV_BLEND_ONE, MV_BLEND_ONE_MINUS_SRC_ALPHA));
    }
    hud.physxLogoTexture = textures->createTexture2D("nvphysxlogotex", kEngineLogoJpeg, kEngineLogoJpegSize);
    if (hud.physxLogoTexture)
        hud.physxLogoQuad = createQuad(scene, "", 240.0f, 102.0f, halfW - 120.0f, 40.0f - halfH, 0.0f,
            createHudMaterial("physxlogo_mat", hud.physxLogoTexture, MV_BLEND_ONE, MV_BLEND_ONE));
}

// For example, a preset run at height 720 gives 40 steps. A preset run at 1080, or any non-preset
// run, gives 80.
int backgroundIterations(bool presetRun, int heightSetting) { return presetRun && heightSetting == 720 ? 40 : 80; }

void createBackgroundQuad(HudQuads& hud, mvScene* scene, int iterations)
{
    mvMaterial* material = createHudMaterial("background_mat", nullptr, MV_BLEND_SRC_ALPHA, MV_BLEND_ONE_MINUS_SRC_ALPHA);
    // The quad covers the whole window and is centred on the origin.
    hud.backgroundQuad = createQuad(scene, "", static_cast<float>(hud.width), static_cast<float>(hud.height), 0.0f, 0.0f, 0.0f, material);
    // A vertex alpha of 0.1 with SRC_ALPHA blending keeps the background faint over the scene.
    hud.backgroundQuad->setVertexColor(1.0f, 1.0f, 1.0f, 0.1f);
    const std::string pixel = backgroundPixelShaderSource(integerGlslHeader(*mvRenderer::getInstance()->getHardwareCaps()), iterations);
    const float w = static_cast<float>(hud.width), h = static_cast<float>(hud.height);
    // The width and height are captured by value, and time starts at 0. drawBackground updates
    // time every frame.
    const ShaderCreation created
        = createDemoShader("BkgImgShader", backgroundVertexShaderSource(), pixel, hud.backgroundShader, [w, h](mvGpuShader& shader) {
              shader.setUniform2f("resolution", w, h);
              shader.setUniform1i("tex0", 0);
              shader.setUniform1f("time", 0.0f);
          });
    // A Failed shader is destroyed and nulled here. A Skipped one is already null. In both cases
    // the material keeps no shader and the quad still draws.
    if (created == ShaderCreation::Failed) {
        mvGpuShaderMgr::getInstance()->destroyGPUShader(hud.backgroundShader);
        hud.backgroundShader = nullptr;
    }
    if (hud.backgroundShader && material)
        material->setGpuShader(hud.backgroundShader, MV_SHADER_MAIN);
}

void createProgressBar(HudQuads& hud, mvScene* scene)
{
    mvMaterial* material = createHudMaterial("progressbar_mat", nullptr, MV_BLEND_SRC_COLOR, MV_BLEND_ONE_MINUS_SRC_COLOR);
    const float halfW = static_cast<float>(hud.width / 2), halfH = static_cast<float>(hud.height / 2);
    // The back quad spans the full width, 20 units high, 30 units below the top-centre line. Its z
    // of -0.1 keeps it behind the bar. Both quads share one material.
    hud.progressBackQuad
        = createQuad(scene, "ProgressBarBkg_Hud", static_cast<float>(hud.width), 20.0f, 0.0f, halfH - 30.0f, -0.1f, material);
    hud.progressBackQuad->setVertexColor(0.6f, 0.5f, 0.4f, 1.0f);
    // The bar starts 1 unit wide at its left end, x = 1 - halfW. Only its right vertices move
    // later.
    hud.progressBarQuad = createQuad(scene, "ProgressBar_Hud", 1.0f, 14.0f, 1.0f - halfW, halfH - 30.0f, 0.0f, material);
    hud.progressBarQuad->setVertexColor(0.9f, 0.9f, 0.1f, 1.0f);
}

// Depth testing is off while the quad draws, so the background covers the scene whatever its
// depth. It is turned back on afterwards.
void drawBackground(const HudQuads& hud, float seconds, float sceneTime)
{
    if (!hud.backgroundQuad)
        return;
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->disableState(MV_STATE_DEPTH_TEST);
    // The time uniform can only be set while the shader is bound, so it is bound just for that
    // update.
    if (hud.backgroundShader) {
        hud.backgroundShader->bind();
        hud.backgroundShader->setUniform1f("time", sceneTime);
        hud.backgroundShader->unbind();
    }
    hud.backgroundQuad->render(seconds);
    renderer->enableState(MV_STATE_DEPTH_TEST);
}

// With W = 1280 and a 60000 ms run, a 0.016 s frame moves the edge 0.016 × 1280 / 60 ≈ 0.34 units,
// so the bar spans the width after 60 s. A duration of 0 gives no movement instead of dividing by
// zero.
void advanceAndDrawProgressBar(const HudQuads& hud, float seconds, unsigned durationMs)
{
    if (!hud.progressBarQuad || !hud.progressBackQuad)
        return;
    const float step = durationMs > 0 ? seconds * static_cast<float>(hud.width) / (static_cast<float>(durationMs) * 0.001f) : 0.0f;
    // Vertices 1 and 3 are the bar's right-hand side.
    for (std::size_t vertex : {std::size_t {1}, std::size_t {3}}) {
        mvVector4 p;
        // Only vertices whose position the engine returns are moved, each by the same step along
        // x.
        if (hud.progressBarQuad->getVertexPosition(vertex, p))
            hud.progressBarQuad->setVertexPosition(vertex, p.x + step, p.y, p.z);
    }
    hud.progressBackQuad->render(seconds);
    hud.progressBarQuad->render(seconds);
}

void drawLogos(const HudQuads& hud, float seconds)
{
    if (hud.logoQuad)
        hud.logoQuad->render(seconds);
    if (hud.physxLogoQuad)
        hud.physxLogoQuad->render(seconds);
}

} // namespace render
