// The scene passes on a real GL context: the lit scene, shadows, the clear
// colour, the ambient-only picture without lights, and F9 screenshots.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "engine/camera.h"
#include "engine/jpeg_codec.h"
#include "engine/mesh.h"
#include "render/demo.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Looks across the sphere shadows from the side away from the light.
void lookAtShadowSide()
{
    render::demo().scene.mainCamera->setViewParams({-30.0f, 20.0f, 6.0f, 1.0f}, {-6.0f, 0.0f, 6.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
}

// In the shadow of the big sphere at (-1, 3.8, 1.5), and a lit ground point
// at about the same distance from the light at (15, 30, 0).
constexpr float kShadowed[3] = {-7.0f, 0.0f, 1.7f};
constexpr float kLit[3] = {-7.0f, 0.0f, 12.0f};

} // namespace

using ScenePasses = SceneFixture;

TEST_F(ScenePasses, SphereShadowOnTheGroundIsDarkerThanLitGround)
{
    lookAtShadowSide();
    app::renderFrame(0.016f);
    float shadowed = brightnessAt(kShadowed[0], kShadowed[1], kShadowed[2]);
    float lit = brightnessAt(kLit[0], kLit[1], kLit[2]);
    EXPECT_LT(shadowed, lit * 0.7f) << "shadowed " << shadowed << ", lit " << lit;
    EXPECT_GT(lit, 40.0f);
}

TEST_F(ScenePasses, WithoutShadowCastingLightsOnlyTheDimRedAmbientPassShows)
{
    render::demo().scene.lightList.clear();
    lookAtShadowSide();
    app::renderFrame(0.016f);
    int px = 0, py = 0;
    project(kLit[0], kLit[1], kLit[2], px, py);
    unsigned char rgb[3];
    readPixel(px, py, rgb);
    EXPECT_GT(rgb[0], 20);
    EXPECT_LT(rgb[0], 90);
    EXPECT_LE(rgb[1], 2);
    EXPECT_LE(rgb[2], 2);
}

TEST_F(ScenePasses, GroundIsDrawnAgainAfterBeingLeftOutOfTheShadowMap)
{
    app::renderFrame(0.016f);
    EXPECT_TRUE(render::demo().scene.ground->isVisible());
}

TEST_F(ScenePasses, ScreenshotShowsTheLitSceneOverTheClearColour)
{
    app::renderFrame(0.016f);
    render::demo().screenshotRequested = true;
    app::renderFrame(0.016f);
    EXPECT_FALSE(render::demo().screenshotRequested);
    std::ifstream file("./cascadium_000000.jpg", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Murvane_nsp::mvImage image;
    std::string error;
    ASSERT_TRUE(Murvane_nsp::decodeJpeg(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    auto pixel = [&image](int x, int y) { return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4]; };
    // The top rows lie above the horizon: the clear colour (0.07, 0, 0).
    const std::uint8_t* sky = pixel(kWidth / 2, 2);
    EXPECT_NEAR(sky[0], 18, 6);
    EXPECT_LE(sky[1], 6);
    EXPECT_LE(sky[2], 6);
    // The lower third (ground, spheres, shadows) is drawn and textured: not one flat colour.
    int minimum = 255, maximum = 0;
    for (int y = kHeight * 2 / 3; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const std::uint8_t* p = pixel(x, y);
            int brightness = (p[0] + p[1] + p[2]) / 3;
            minimum = std::min(minimum, brightness);
            maximum = std::max(maximum, brightness);
        }
    EXPECT_GT(maximum - minimum, 40);
    // Lit ground right under the light is far from the clear colour.
    int px = 0, py = 0;
    project(10.0f, 0.0f, 0.0f, px, py);
    ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
    const std::uint8_t* lit = pixel(px, py);
    EXPECT_GT(lit[1], 40);

    render::demo().screenshotRequested = true;
    app::renderFrame(0.016f);
    EXPECT_TRUE(std::filesystem::exists("./cascadium_000001.jpg"));
}
