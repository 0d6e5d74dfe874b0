// The bloom post-process: its targets, shaders and per-frame chain.
#include "render/post_processing.h"

#include "core/message_boxes.h"
#include "engine/gpu_shader.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/trace_mgr.h"
#include "engine/types.h"
#include "render/gpu_shader_setup.h"
#include "render/post_fx_shaders.h"

#include <string>

namespace render {

using namespace Murvane_nsp;

namespace {

// Both texts go to the error box and to the trace log.
constexpr const char* kTargetsFailed = "Post-FX render targets creation failed.";
constexpr const char* kShaderFailed = "Post-FX shader creation failed.";

// On failure the half-made target is deleted here, so callers see only a usable target or null.
mvRenderTarget* createTarget(const char* name, int width, int height)
{
    auto* target = new mvRenderTarget();
    if (target->createColorTarget(name, width, height, 4, 3, 1, 0) != MV_OK) {
        delete target;
        return nullptr;
    }
    return target;
}

// Shader `number` (1 to 3) reports its stage errors with its own trace line.
ShaderErrorReport postFxErrorReport(int number)
{
    // Each stage failure shows the error box and logs a line whose stage and number are built into
    // the format, e.g. "Post-FX pixel shader 3 error: <log>".
    const auto report = [number](const char* stage, const char* log) {
        core::showErrorBox("%s", kShaderFailed);
        const std::string format = std::string("Post-FX ") + stage + " shader " + std::to_string(number) + " error: %s";
        mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_ERROR, format.c_str(), log);
    };
    return {[report](const char* log) { report("vertex", log); }, [report](const char* log) { report("pixel", log); }};
}

// Every post-FX read uses colour attachment 0 of its target.
void bindTextureToUnit(mvRenderer* renderer, int unit, const mvRenderTarget* target)
{
    renderer->setActiveTextureUnit(unit);
    renderer->bindTexture(target->getTarget(0));
}

} // namespace

// All six targets are tried before the check, so one error box covers any failure, and the ones
// already made stay in p for releasePostProcessingTargets; for 1280 x 720 the blur levels are 640
// x 360, 320 x 180, 160 x 90 and 80 x 45.
bool createPostProcessing(PostProcessing& p, int width, int height)
{
    p.width = width;
    p.height = height;
    p.sceneTarget = createTarget("PostProcessingEffect", width, height);
    p.luminanceTarget = createTarget("PostFX_RT_Luminance", width, height);
    const char* const blurNames[4] = {"PostFX_RT_Blur1", "PostFX_RT_Blur2", "PostFX_RT_Blur3", "PostFX_RT_Blur4"};
    for (int i = 0; i < 4; ++i)
        p.blurTargets[i] = createTarget(blurNames[i], width >> (i + 1), height >> (i + 1));
    bool allTargets = p.sceneTarget && p.luminanceTarget;
    for (mvRenderTarget* blur : p.blurTargets)
        allTargets = allTargets && blur;
    if (!allTargets) {
        core::showErrorBox("%s", kTargetsFailed);
        mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING, kTargetsFailed);
        return false;
    }

    const std::string vertex = postFxVertexShaderSource();
    if (createDemoShader(
            "PostFXShader_ExtractBloom", vertex, extractPixelShaderSource(), p.extractShader,
            [](mvGpuShader& s) {
                s.setUniform1i("sceneBuffer", 0);
                s.setUniform1f("brightThreshold", 0.5f);
            },
            postFxErrorReport(1))
        == ShaderCreation::Failed)
        return false;
    if (createDemoShader(
            "PostFXShader_Blur1", vertex, blurPixelShaderSource(), p.blurShader,
            [width, height](mvGpuShader& s) {
                s.setUniform1i("sceneBuffer", 0);
                s.setUniform1i("sceneWidth", width);
                s.setUniform1i("sceneHeight", height);
            },
            postFxErrorReport(2))
        == ShaderCreation::Failed)
        return false;
    // The composite alone needs integer GLSL, so its header comes from the driver's capabilities.
    const std::string bloomSource = bloomPixelShaderSource(integerGlslHeader(*mvRenderer::getInstance()->getHardwareCaps()));
    if (createDemoShader(
            "PostFXShader_Bloom", vertex, bloomSource, p.bloomShader,
            [width, height](mvGpuShader& s) {
                s.setUniform1i("sceneBuffer", 0);
                const char* const samplers[4] = {"luminanceTex1", "luminanceTex2", "luminanceTex3", "luminanceTex4"};
                // Units 1 to 4 must match those runPostProcessing binds the blur targets to.
                for (int unit = 1; unit <= 4; ++unit)
                    s.setUniform1i(samplers[unit - 1], unit);
                s.setUniform1i("sceneWidth", width);
                s.setUniform1i("sceneHeight", height);
            },
            postFxErrorReport(3))
        == ShaderCreation::Failed)
        return false;
    // A null shader without a Failed result lets the run go on; clearing sceneTarget is what makes
    // drawScene and runPostProcessing skip the chain.
    if (!p.extractShader || !p.blurShader || !p.bloomShader) {
        // The chain needs all three: without one the run draws the scene
        // straight into the window rather than a frame that never shows.
        mvTraceMgr::getInstance()->logTrace(
            Murvane_nsp::MV_TRACE_WARNING, "Post-FX shaders unavailable: the scene is drawn without post-processing.");
        releasePostProcessingTargets(p);
    }
    return true;
}

void runPostProcessing(const PostProcessing& p, float sceneTime)
{
    // A null sceneTarget means no post-process this run, so the scene already sits in the window.
    if (!p.sceneTarget)
        return;
    mvRenderer* renderer = mvRenderer::getInstance();
    const int w = p.width, h = p.height;
    // Each pass replaces its whole target.
    renderer->disableState(MV_STATE_BLEND);

    // The scene target must be closed before it is sampled as a texture.
    p.sceneTarget->deactivate();
    p.luminanceTarget->activate();
    bindTextureToUnit(renderer, 0, p.sceneTarget);
    p.extractShader->bind();
    renderer->drawScreenQuad(w, h, 2, 2, 0);
    p.extractShader->unbind();
    p.luminanceTarget->deactivate();

    // Every level blurs the full-size mask with its own step, so the blur
    // widens with the scale.
    p.blurShader->bind();
    for (int i = 0; i < 4; ++i) {
        // With a 1024-wide window the levels are 512, 256, 128 and 64 wide, so one blur step
        // covers 2, 4, 8 and 16 texels of the full-size mask.
        const int levelWidth = w >> (i + 1), levelHeight = h >> (i + 1);
        p.blurTargets[i]->activate();
        bindTextureToUnit(renderer, 0, p.luminanceTarget);
        p.blurShader->setUniform1i("sceneWidth", levelWidth);
        p.blurShader->setUniform1i("sceneHeight", levelHeight);
        renderer->drawScreenQuad(levelWidth, levelHeight, 2, 2, 0);
        p.blurTargets[i]->deactivate();
    }
    p.blurShader->unbind();

    // The composite draws into whatever is bound once every target is closed, with the scene on
    // unit 0 and the four blurs on units 1 to 4.
    bindTextureToUnit(renderer, 0, p.sceneTarget);
    for (int i = 0; i < 4; ++i)
        bindTextureToUnit(renderer, i + 1, p.blurTargets[i]);
    // Unit 0 is made active again so that later texture binds do not land on blur unit 4.
    renderer->setActiveTextureUnit(0);
    p.bloomShader->bind();
    p.bloomShader->setUniform1f("elapsedTime", sceneTime);
    renderer->drawScreenQuad(w, h, 2, 2, 0);
    p.bloomShader->unbind();
    renderer->unbindGpuShader();
}

// The pointers are set to null, so a second call deletes nothing and runPostProcessing then
// returns at once.
void releasePostProcessingTargets(PostProcessing& p)
{
    delete p.sceneTarget;
    delete p.luminanceTarget;
    p.sceneTarget = p.luminanceTarget = nullptr;
    for (mvRenderTarget*& blur : p.blurTargets) {
        delete blur;
        blur = nullptr;
    }
}

} // namespace render
