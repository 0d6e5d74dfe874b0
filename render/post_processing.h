// Bloom post-process: with add_post_fx the scene is drawn into an
// off-screen target; a chain of full-screen passes extracts bright red into
// an orange glow mask, blurs the mask at four scales and composites the
// blurs onto a radially blurred copy of the scene under an interlace pattern
// and animated noise.
#pragma once

namespace Murvane_nsp {
class mvGpuShader;
class mvRenderTarget;
} // namespace Murvane_nsp

namespace render {

struct PostProcessing {
    int width = 0; // window size the targets were made for
    int height = 0;
    // "PostProcessingEffect", W x H. Null: no post-process this run, the
    // scene is drawn straight into the window.
    Murvane_nsp::mvRenderTarget* sceneTarget = nullptr;
    Murvane_nsp::mvRenderTarget* luminanceTarget = nullptr; // "PostFX_RT_Luminance", W x H
    Murvane_nsp::mvRenderTarget* blurTargets[4] = {}; // "PostFX_RT_Blur1" to 4, W/2 x H/2 down to W/16 x H/16
    Murvane_nsp::mvGpuShader* extractShader = nullptr; // "PostFXShader_ExtractBloom"
    Murvane_nsp::mvGpuShader* blurShader = nullptr; // "PostFXShader_Blur1"
    Murvane_nsp::mvGpuShader* bloomShader = nullptr; // "PostFXShader_Bloom"
};

// The six targets and three shaders for a W x H window; false (after the
// error box "Post-FX render targets creation failed." or "Post-FX shader
// creation failed.") when the run cannot start.
bool createPostProcessing(PostProcessing& p, int width, int height);

// After the scene was drawn into sceneTarget: the chain into the window.
// sceneTime drives the noise animation.
void runPostProcessing(const PostProcessing& p, float sceneTime);

// Destroys the six targets (the shaders go with the shader manager).
void releasePostProcessingTargets(PostProcessing& p);

} // namespace render
