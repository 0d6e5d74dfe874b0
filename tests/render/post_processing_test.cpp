// The bloom post-process and the HUD quads on a real demo run: the targets
// and shaders it makes, the glow mask against the scene it came from, the
// interlaced composite in the window, shadows that still reach the
// off-screen scene, the progress bar's rule and the background's load.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "core/run_stats.h"
#include "engine/camera.h"
#include "engine/gpu_shader.h"
#include "engine/hud.h"
#include "engine/render_target.h"
#include "engine/texture.h"
#include "render/demo.h"
#include "render/hud_quads.h"

#include <GL/glew.h>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using Murvane_nsp::mvRenderTarget;

namespace {

// RGBA of a target's texture, rows from the bottom.
std::vector<unsigned char> targetPixels(const mvRenderTarget* target)
{
    const Murvane_nsp::mvTexture* texture = target->getTarget(0);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(texture->getWidth()) * texture->getHeight() * 4);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getGlId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
}

// Mean of each channel over the window's columns of each interlace class
// (x mod 3), rows from `top` down.
std::array<std::array<double, 3>, 3> meansByColumnClass(const std::vector<unsigned char>& frame, int width, int height, int top)
{
    std::array<std::array<double, 3>, 3> sums {};
    std::array<int, 3> counts {};
    for (int y = top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &frame[(static_cast<std::size_t>(y) * width + x) * 3];
            for (int c = 0; c < 3; ++c)
                sums[x % 3][c] += p[c];
            ++counts[x % 3];
        }
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            sums[k][c] /= counts[k];
    return sums;
}

// In the shadow of the big sphere, and lit ground at about the same distance from the light.
constexpr float kShadowed[3] = {-7.0f, 0.0f, 1.7f};
constexpr float kLit[3] = {-7.0f, 0.0f, 12.0f};

} // namespace

// A stability run with the post-process and one-second particles.
class PostFx : public SceneFixture {
protected:
    void configure(core::StartupOptions& options) override
    {
        options.add_post_fx = 1;
        options.particles_lifetime = 1.0f;
    }
};

TEST_F(PostFx, MakesItsSixTargetsAndThreeShaders)
{
    const render::PostProcessing& p = render::demo().scene.postFx;
    struct Target {
        const mvRenderTarget* target;
        const char* name;
        int width, height;
    };
    const Target targets[] = {
        {p.sceneTarget, "PostProcessingEffect", 320, 240},
        {p.luminanceTarget, "PostFX_RT_Luminance", 320, 240},
        {p.blurTargets[0], "PostFX_RT_Blur1", 160, 120},
        {p.blurTargets[1], "PostFX_RT_Blur2", 80, 60},
        {p.blurTargets[2], "PostFX_RT_Blur3", 40, 30},
        {p.blurTargets[3], "PostFX_RT_Blur4", 20, 15},
    };
    for (const Target& t : targets) {
        ASSERT_NE(t.target, nullptr) << t.name;
        EXPECT_EQ(t.target->getName(), t.name);
        EXPECT_EQ(t.target->getTarget(0)->getWidth(), t.width) << t.name;
        EXPECT_EQ(t.target->getTarget(0)->getHeight(), t.height) << t.name;
    }
    ASSERT_NE(p.extractShader, nullptr);
    ASSERT_NE(p.blurShader, nullptr);
    ASSERT_NE(p.bloomShader, nullptr);
    EXPECT_EQ(p.extractShader->getName(), "PostFXShader_ExtractBloom");
    EXPECT_EQ(p.blurShader->getName(), "PostFXShader_Blur1");
    EXPECT_EQ(p.bloomShader->getName(), "PostFXShader_Bloom");
}

TEST_F(PostFx, GlowMaskIsOrangeExactlyWhereTheSceneIsBrightRed)
{
    for (int frame = 0; frame < 14; ++frame)
        app::renderFrame(0.02f);
    ASSERT_GT(render::demo().particleTotal, 10000u);
    const std::vector<unsigned char> scene = targetPixels(render::demo().scene.postFx.sceneTarget);
    const std::vector<unsigned char> mask = targetPixels(render::demo().scene.postFx.luminanceTarget);
    ASSERT_EQ(scene.size(), mask.size());
    int orange = 0, wrong = 0;
    for (std::size_t i = 0; i < scene.size(); i += 4) {
        const int red = scene[i];
        if (std::abs(red - 170) <= 1)
            continue; // 0.6 x red meets 0.4 here: rounding decides
        const bool bright = red > 170;
        const bool isOrange = mask[i] == 102 && mask[i + 1] == 64 && mask[i + 2] == 0 && mask[i + 3] == 255;
        const bool isEmpty = mask[i] == 0 && mask[i + 1] == 0 && mask[i + 2] == 0 && mask[i + 3] == 0;
        orange += isOrange ? 1 : 0;
        wrong += (bright ? !isOrange : !isEmpty) ? 1 : 0;
    }
    EXPECT_GT(orange, 200) << "bright red particles enter the mask";
    EXPECT_EQ(wrong, 0);
}

TEST_F(PostFx, CompositeInterlacesTheColumnsInTheWindow)
{
    for (int frame = 0; frame < 14; ++frame)
        app::renderFrame(0.02f);
    const auto means = meansByColumnClass(readFrame(), kWidth, kHeight, kHeight / 2);
    // Column classes 0, 1, 2 amplify blue, green and red by 2.4 against 0.9.
    EXPECT_GT(means[0][2], 1.4 * means[1][2]);
    EXPECT_GT(means[1][1], 1.4 * means[0][1]);
    EXPECT_GT(means[2][0], 1.4 * means[0][0]);
    EXPECT_GT(means[2][0], 1.4 * means[1][0]);
}

TEST_F(PostFx, ShadowsStillReachTheOffScreenScene)
{
    render::demo().scene.mainCamera->setViewParams({-30.0f, 20.0f, 6.0f, 1.0f}, {-6.0f, 0.0f, 6.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    render::demo().particlesVisible = false;
    app::renderFrame(0.016f);
    const float shadowed = brightnessAt(kShadowed[0], kShadowed[1], kShadowed[2]);
    const float lit = brightnessAt(kLit[0], kLit[1], kLit[2]);
    EXPECT_LT(shadowed, lit * 0.7f) << "shadowed " << shadowed << ", lit " << lit;
    EXPECT_GT(lit, 40.0f);
}

using PlainRun = SceneFixture;

TEST_F(PlainRun, HasNoPostProcessNoBackgroundAndNoProgressBar)
{
    const render::Demo& d = render::demo();
    EXPECT_EQ(d.scene.postFx.sceneTarget, nullptr);
    EXPECT_EQ(d.scene.postFx.luminanceTarget, nullptr);
    EXPECT_EQ(d.scene.postFx.bloomShader, nullptr);
    EXPECT_EQ(d.hud.backgroundQuad, nullptr);
    EXPECT_EQ(d.hud.progressBarQuad, nullptr) << "a stability run has no progress bar";
    EXPECT_NE(d.hud.logoQuad, nullptr);
    EXPECT_NE(d.hud.physxLogoQuad, nullptr);
}

// A benchmark run of 60 seconds.
class BenchmarkRun : public SceneFixture {
protected:
    void configure(core::StartupOptions& options) override
    {
        options.run_mode = core::RunMode::Benchmark;
        options.max_time = 60000;
    }
    float rightEdge() const
    {
        Murvane_nsp::mvVector4 top, bottom;
        EXPECT_TRUE(render::demo().hud.progressBarQuad->getVertexPosition(3, top));
        EXPECT_TRUE(render::demo().hud.progressBarQuad->getVertexPosition(1, bottom));
        EXPECT_FLOAT_EQ(top.x, bottom.x);
        return top.x;
    }
};

TEST_F(BenchmarkRun, ProgressBarGrowsByItsShareOfTheFrameTimeOnceMeasuring)
{
    ASSERT_NE(render::demo().hud.progressBarQuad, nullptr);
    ASSERT_NE(render::demo().hud.progressBackQuad, nullptr);
    EXPECT_EQ(render::demo().hud.progressBarQuad->getName(), "ProgressBar_Hud");
    EXPECT_EQ(render::demo().hud.progressBackQuad->getName(), "ProgressBarBkg_Hud");
    core::runStats().benchmarkStarted = false;
    app::renderFrame(0.5f);
    EXPECT_FLOAT_EQ(rightEdge(), 0.5f) << "no growth during the warm-up";
    core::runStats().benchmarkStarted = true;
    for (int frame = 0; frame < 3; ++frame)
        app::renderFrame(0.5f);
    // 1.5 s of a 60 s run: 1/40 of the 320-pixel window.
    EXPECT_NEAR(rightEdge(), 0.5f + 8.0f, 1e-3f);

    // The bar is yellow from its left end to its right edge, over its brownish back quad.
    unsigned char rgb[3];
    readPixel(4, 30, rgb);
    EXPECT_GT(rgb[0], 180);
    EXPECT_GT(rgb[1], 180);
    EXPECT_LT(rgb[2], 140);
    readPixel(40, 30, rgb);
    EXPECT_LT(rgb[1], 120) << "the back quad beyond the bar's end";
}

TEST(BackgroundIterations, FortyOnlyForThe720LinePreset)
{
    EXPECT_EQ(render::backgroundIterations(true, 720), 40);
    EXPECT_EQ(render::backgroundIterations(false, 720), 80);
    EXPECT_EQ(render::backgroundIterations(true, 600), 80);
}

// "More graphics load" in a stability run.
class MoreGraphicsLoad : public SceneFixture {
protected:
    void configure(core::StartupOptions& options) override { options.increase_graphx_workload = 1; }
};

TEST_F(MoreGraphicsLoad, BackgroundVeilsTheClearColour)
{
    ASSERT_NE(render::demo().hud.backgroundQuad, nullptr);
    ASSERT_NE(render::demo().hud.backgroundShader, nullptr);
    EXPECT_EQ(render::demo().hud.backgroundShader->getName(), "BkgImgShader");
    app::renderFrame(0.016f);
    // The top rows show the sky: exactly the clear colour (18, 0, 0) without
    // the background, which veils it in faint blue and green.
    int veiled = 0, count = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 0; x < kWidth; x += 4) {
            unsigned char rgb[3];
            readPixel(x, y, rgb);
            veiled += rgb[1] > 0 && rgb[2] > 0 ? 1 : 0;
            ++count;
        }
    EXPECT_GT(veiled, count / 2) << veiled << " of " << count;
}

TEST_F(PlainRun, SkyIsTheClearColour)
{
    app::renderFrame(0.016f);
    for (int x = 0; x < kWidth; x += 16) {
        unsigned char rgb[3];
        readPixel(x, 10, rgb);
        EXPECT_NEAR(rgb[0], 18, 1);
        EXPECT_EQ(rgb[1], 0);
        EXPECT_EQ(rgb[2], 0);
    }
}
