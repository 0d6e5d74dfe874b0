// Data pictures that are missing, truncated or not pictures at all count as
// missing: the ground stays untextured, the obstacles stay without
// material, and the run starts and draws all the same.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "render/demo.h"

#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as raw bytes. A path that cannot be opened yields an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct BadPicture {
    const char* label;
    std::optional<std::string> bytes; // nullopt: the file is left out
};

// The order is fixed: the suites' Range(0, 5) picks entries by index, so adding a variant also
// means widening the range. "empty" writes a zero-length file, while "missing" writes no file.
std::vector<BadPicture> badVersionsOf(const char* name)
{
    const std::string good = fileBytes(std::string(CASCADIUM_BIN_DIR) + "/data/" + name);
    return {
        {"missing", std::nullopt},
        {"truncated", good.substr(0, good.size() / 3)},
        {"corrupt", good.substr(0, 200) + std::string(4000, '\x5a')},
        {"not a picture", std::string("GIF89a, of all things")},
        {"empty", std::string()},
    };
}

} // namespace

class StonesPicture : public SceneFixture, public ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        // The replacement must be in place before SceneFixture::SetUp, which builds the data
        // directory and starts the demo.
        replacedPictures_["stones_512x512.jpg"] = badVersionsOf("stones_512x512.jpg")[static_cast<std::size_t>(GetParam())].bytes;
        SceneFixture::SetUp();
    }
};

TEST_P(StonesPicture, ObstaclesDrawWithoutMaterialInTheirVertexColour)
{
    render::Demo& d = render::demo();
    for (Murvane_nsp::mvMesh* sphere : d.scene.spheres)
        EXPECT_EQ(sphere->getMaterial(), nullptr);
    EXPECT_EQ(d.scene.pillar->getMaterial(), nullptr);
    app::renderFrame(0.016f);
    int px = 0, py = 0;
    // Without the stones material, the sphere shows its vertex colour: strong red and green,
    // little blue.
    project(2.0f, 5.0f, 8.0f, px, py); // the sphere nearest to the camera
    unsigned char rgb[3];
    readPixel(px, py, rgb);
    EXPECT_GT(rgb[0], 200);
    EXPECT_GT(rgb[1], 200);
    EXPECT_LT(rgb[2], 40);
}

// One instance for each of the five bad versions.
INSTANTIATE_TEST_SUITE_P(BadVersions, StonesPicture, ::testing::Range(0, 5));

class CementPicture : public SceneFixture, public ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        replacedPictures_["cement.dds"] = badVersionsOf("cement.dds")[static_cast<std::size_t>(GetParam())].bytes;
        SceneFixture::SetUp();
    }
};

TEST_P(CementPicture, GroundStaysUntexturedButLit)
{
    render::Demo& d = render::demo();
    ASSERT_NE(d.scene.ground->getMaterial(), nullptr);
    // The ground keeps a material so it can still be lit; only the texture is dropped.
    EXPECT_EQ(d.scene.ground->getMaterial()->getTextureCount(), 0u);
    EXPECT_NE(d.scene.spheres[0]->getMaterial(), nullptr);
    app::renderFrame(0.016f);
    // The ground point under the light must still be well above the clear colour.
    EXPECT_GT(brightnessAt(10.0f, 0.0f, 0.0f), 60.0f);
}

INSTANTIATE_TEST_SUITE_P(BadVersions, CementPicture, ::testing::Range(0, 5));
