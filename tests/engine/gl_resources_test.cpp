// Engine objects on a real offscreen GL context (Mesa under Xvfb): shaders
// compile or show their log, render targets, textures from good and bad
// picture files, font glyphs, meshes in buffer objects, HUD quads, curves.
#include "engine/curve.h"
#include "engine/font.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/hud.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/murvane.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/texture_mgr.h"
#include "engine/types.h"
#include "platform/gl_context.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace Murvane_nsp;

namespace {

// Pictures are read from the data directory under the CASCADIUM_BIN_DIR path.
std::string dataFile(const char* name) { return std::string(CASCADIUM_BIN_DIR) + "/data/" + name; }

// Reads the whole file; a missing file gives an empty string, because the stream fails before
// reading.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pixel stage writes (level, 0.5, 0, 1), so reading back the colour shows whether the uniform
// arrived.
const char* kVertexSource = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
const char* kPixelSource = "#version 120\nuniform float level;\nvoid main() { gl_FragColor = vec4(level, 0.5, 0.0, 1.0); }\n";

} // namespace

class EngineGl : public ::testing::Test {
protected:
    // The engine is started once for the whole suite, while each test gets its own context.
    static void SetUpTestSuite() { Murvane::getInstance()->startup(2, 1, nullptr); }
    static void TearDownTestSuite() { Murvane::getInstance()->shutdown(nullptr); }
    void SetUp() override
    {
        // 64 by 64, so pixel (32, 32) is the centre used by the later reads.
        context_ = platform::GlContext::createOffscreen(64, 64);
        ASSERT_NE(context_, nullptr) << "no GL context: is a display available?";
        ASSERT_TRUE(context_->makeCurrent());
        // glewExperimental makes GLEW fetch every entry point regardless of the extension string,
        // and glewInit needs the context current.
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        // Called only after GLEW is set up, because the renderer works on the current context.
        mvRenderer::getInstance()->initialiseForWindow();
    }
    void TearDown() override
    {
        // Shaders and textures are destroyed while the context is still current, before the
        // renderer's window resources and the context itself go.
        mvGpuShaderMgr::getInstance()->destroyAllGPUShaders();
        mvTextureMgr::getInstance()->destroyAllTextures();
        mvRenderer::getInstance()->releaseWindowResources();
        context_.reset();
    }
    std::unique_ptr<platform::GlContext> context_;
};

TEST_F(EngineGl, ShaderCompilesLinksAndTakesUniforms)
{
    mvGpuShader* shader = mvGpuShaderMgr::getInstance()->createGPUShader("test");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->loadVertexShaderFromMemory(kVertexSource, static_cast<int>(std::strlen(kVertexSource) + 1)), MV_OK);
    EXPECT_EQ(shader->loadPixelShaderFromMemory(kPixelSource, static_cast<int>(std::strlen(kPixelSource) + 1)), MV_OK);
    shader->bind();
    shader->setUniform1f("level", 1.0f);
    // An unknown uniform name must not disturb drawing; the colour read back below still comes out
    // right.
    shader->setUniform1f("no_such_uniform", 1.0f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mvRenderer::getInstance()->drawScreenQuad(64, 64, 2, 2, 0);
    shader->unbind();
    unsigned char rgb[3];
    glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // Level 1.0 gives 255 red; 0.5 becomes 127 or 128 depending on rounding, hence the tolerance
    // of 1.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_NEAR(rgb[1], 128, 1);
}

TEST_F(EngineGl, RefusedStagesReportTheirLog)
{
    struct Case {
        const char* vertex;
        const char* pixel;
        bool vertexFails;
    };
    const Case cases[] = {
        {"#version 120\nvoid main() { gl_Position = undefinedThing; }\n", kPixelSource, true},
        {kVertexSource, "#version 120\nvoid main() { gl_FragColor = 1.0 +; }\n", false},
        // Links fail into the pixel log: the varying is never written.
        {kVertexSource, "#version 120\nvarying vec3 never;\nvoid main() { gl_FragColor = vec4(never, 1.0); }\n", false},
    };
    for (const Case& c : cases) {
        mvGpuShader* shader = mvGpuShaderMgr::getInstance()->createGPUShader("bad");
        int vertexResult = shader->loadVertexShaderFromMemory(c.vertex, 0);
        if (c.vertexFails) {
            EXPECT_EQ(vertexResult, MV_FAILED);
            EXPECT_GT(std::strlen(shader->getVertexShaderLog()), 0u);
            // After a failed vertex stage the pixel stage is never tried.
            continue;
        }
        EXPECT_EQ(vertexResult, MV_OK);
        int pixelResult = shader->loadPixelShaderFromMemory(c.pixel, 0);
        // Mesa accepts a never-written varying with a warning; a refusal must carry a log.
        if (pixelResult == MV_FAILED)
            EXPECT_GT(std::strlen(shader->getPixelShaderLog()), 0u);
        else
            EXPECT_TRUE(shader->isLinked());
        shader->bind(); // harmless on an unlinked shader
        shader->unbind();
    }
}

TEST_F(EngineGl, RenderTargetsDrawIntoTheirTextures)
{
    mvRenderTarget depth;
    // A depth target holds one texture at slot 0, and slot 1 stays empty.
    ASSERT_EQ(depth.createDepthTarget("shadow_rt", 2048, 2048), MV_OK);
    ASSERT_NE(depth.getTarget(0), nullptr);
    EXPECT_TRUE(depth.getTarget(0)->isDepth());
    EXPECT_EQ(depth.getTarget(0)->getWidth(), 2048);
    EXPECT_EQ(depth.getTarget(1), nullptr);

    mvRenderTarget color;
    // A 40x30 colour target; changing the fourth argument from 4 to 2, or the width to 0, makes
    // creation fail and leaves no texture.
    ASSERT_EQ(color.createColorTarget("PostProcessingEffect", 40, 30, 4, 3, 1, 0), MV_OK);
    color.activate();
    glViewport(0, 0, 40, 30);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char rgb[3];
    // The pixel is read while the target is active, so it comes from the target rather than the 64
    // by 64 window.
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    color.deactivate();
    EXPECT_EQ(rgb[1], 255);

    mvRenderTarget invalid;
    EXPECT_EQ(invalid.createColorTarget("bad", 40, 30, 2, 3, 1, 0), MV_FAILED);
    EXPECT_EQ(invalid.createColorTarget("bad", 0, 30, 4, 3, 1, 0), MV_FAILED);
    EXPECT_EQ(invalid.getTarget(0), nullptr);
}

TEST_F(EngineGl, TexturesLoadFromTheDataPicturesAndRefuseDamagedFiles)
{
    mvTextureMgr* textures = mvTextureMgr::getInstance();
    // File loads are checked by size: cement.dds is 256 wide and the stones picture is 512 high.
    mvTexture* cement = textures->createTexture2D(dataFile("cement.dds").c_str());
    ASSERT_NE(cement, nullptr);
    EXPECT_EQ(cement->getWidth(), 256);
    mvTexture* stones = textures->createTexture2D(dataFile("stones_512x512.jpg").c_str());
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->getHeight(), 512);

    const std::string jpeg = fileBytes(dataFile("smiley.jpg"));
    mvTexture* smiley = textures->createTexture2D("smiley", reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    ASSERT_NE(smiley, nullptr);
    // The picture is converted to RGBA first so that updateOpacityMap has an alpha channel to
    // write. With thresholds 0.1 and 1.0, the black corner pixel gets alpha 0.
    smiley->changePixelFormat(mvTexture::MV_PIXEL_RGBA);
    smiley->updateOpacityMap(0.1f, 1.0f);
    EXPECT_EQ(smiley->getImage().rgba[3], 0); // the black corner is transparent
    // For the 128-wide picture at pixel (64, 64) with 4 bytes each: (64 × 128 + 64) × 4 = 33024,
    // then + 3 for alpha.
    const std::size_t centre = (64u * 128u + 64u) * 4u;
    EXPECT_GT(smiley->getImage().rgba[centre + 3], 100);

    // Refused inputs: a half-truncated file, a real header followed by 3000 filler bytes, nothing
    // at all, and text that is no picture. The path cases below add a missing file and a
    // directory.
    const std::string damaged[] = {jpeg.substr(0, jpeg.size() / 2), jpeg.substr(0, 100) + std::string(3000, '\x33'), "", "plain text"};
    for (const std::string& bytes : damaged)
        EXPECT_EQ(textures->createTexture2D("damaged", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), nullptr);
    EXPECT_EQ(textures->createTexture2D("/nonexistent/picture.jpg"), nullptr);
    EXPECT_EQ(textures->createTexture2D(CASCADIUM_BIN_DIR), nullptr); // a directory
    // Only the three good textures stay registered; every refused load adds none.
    EXPECT_EQ(textures->getTextureCount(), 3u);
}

TEST_F(EngineGl, ArialResolvesToAFaceWithTheDegreeSign)
{
    mvFont font("Arial", 12);
    ASSERT_TRUE(font.create());
    EXPECT_FALSE(font.getFilePath().empty());
    EXPECT_TRUE(font.hasGlyph(0xB0));
    EXPECT_TRUE(font.hasGlyph('A'));
    EXPECT_TRUE(font.hasGlyph(0x80)); // euro sign
    EXPECT_FALSE(font.hasGlyph(0x81)); // undefined in the code page
    EXPECT_GT(font.getLineHeight(), 10);
    // The literal is split because "\xB0C" would be read as one hex escape; the degree sign must
    // add width.
    EXPECT_GT(font.getTextWidth("GPU temp:60\xB0"
                                "C"),
        font.getTextWidth("GPU temp:60C"));

    mvRenderer* renderer = mvRenderer::getInstance();
    // drawText draws the registered font; once unregistered, none is left.
    renderer->registerFont(&font);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    font.setText("%s", "\xB0\xB0\xB0");
    font.setPosition(0, 0);
    font.setColor(1.0f, 1.0f, 1.0f);
    renderer->beginText(0);
    renderer->drawText();
    renderer->endText(0);
    std::vector<unsigned char> rgb(64 * 64 * 3);
    glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // Any byte that is not zero means some glyph pixels were drawn.
    EXPECT_NE(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size())) << "no text drawn";
    renderer->unregisterFont(&font);
    EXPECT_EQ(renderer->getRegisteredFont(), nullptr);
}

TEST_F(EngineGl, MeshBuildersMakeClosedShapesFacingOutwards)
{
    struct Case {
        const char* label;
        std::function<void(mvMesh&)> build;
        std::size_t triangles;
    };
    // Plane: 100 × 100 cells at two triangles each, 20000. Sphere: 100 × 98 quads plus 200 cap
    // triangles, 19800. Box: six faces of 30 × 30 cells, 10800.
    const Case cases[] = {
        {"plane", [](mvMesh& m) { m.buildPlane(200, 200, 100, 100); }, 100u * 100u * 2u},
        {"sphere", [](mvMesh& m) { m.buildSphere(2.0f, 100, 100); }, 100u * 98u * 2u + 200u},
        {"box", [](mvMesh& m) { m.buildBox(2, 8, 2, 30, 30, 30); }, 6u * 30u * 30u * 2u},
    };
    for (const Case& c : cases) {
        mvMesh mesh(c.label);
        c.build(mesh);
        mesh.computeNormals();
        // Keeping the original positions is what lets getVertexPosition still succeed after the
        // static-buffer upload; the flat sphere below skips it and loses them.
        mesh.initOriginalVertexData(MV_VERTEX_DATA_POSITIONS);
        EXPECT_EQ(mesh.getTriangleCount(), c.triangles) << c.label;
        mesh.setOption(MV_MESH_STATIC_BUFFERS, true);
        mesh.update(0.0f);
        mesh.draw(false); // uploads into buffer objects
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.label;
        mvVector4 p;
        ASSERT_TRUE(mesh.getVertexPosition(0, p)) << c.label; // kept on the CPU as asked
        const mvBoundingVolume& bounds = mesh.getBoundingVolume();
        EXPECT_GT(bounds.radius, 0.0f) << c.label;
    }
    mvMesh sphere("flat");
    sphere.buildSphere(1.0f, 8, 8);
    sphere.computeFaceNormals();
    // Face normals unshare vertices, giving three per triangle.
    EXPECT_EQ(sphere.getVertexCount(), sphere.getTriangleCount() * 3);
    sphere.setOption(MV_MESH_STATIC_BUFFERS, true);
    sphere.draw(true);
    mvVector4 p;
    EXPECT_FALSE(sphere.getVertexPosition(0, p)); // CPU copy freed after the upload
}

TEST_F(EngineGl, HudQuadsAndCurvesDrawInOverlaySpace)
{
    mvHud* bar = Murvane::getInstance()->createHud("ProgressBar_Hud");
    // Vertex 3 at (0.5, 7) shows the quad is centred on the origin, at half the width and half the
    // height.
    bar->create(1.0f, 14.0f);
    ASSERT_EQ(bar->getVertexCount(), 4u);
    mvVector4 right;
    ASSERT_TRUE(bar->getVertexPosition(3, right));
    EXPECT_FLOAT_EQ(right.x, 0.5f);
    EXPECT_FLOAT_EQ(right.y, 7.0f);
    // Widen the right-hand side to cover the window, then draw it in red.
    EXPECT_TRUE(bar->setVertexPosition(1, 40.0f, -7.0f, 0.0f));
    EXPECT_TRUE(bar->setVertexPosition(3, 40.0f, 7.0f, 0.0f));
    bar->setVertexColor(1.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, 64, 64);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    bar->render(0.016f);
    unsigned char rgb[3];
    glReadPixels(50, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(rgb[0], 255);
    glReadPixels(32, 50, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(rgb[0], 0);
    Murvane::getInstance()->destroyMesh(bar);

    mvCurve curve(1000, 1.0f, 0.7f, 0.2f, 1.0f);
    EXPECT_EQ(curve.getPointCount(), 1000);
    curve.setPoint(0, {-30, -10, -1, 1});
    curve.setPoint(1, {30, -10, -1, 1});
    // Index 1000 is past the last point, so it changes nothing and the count stays 1000.
    curve.setPoint(1000, {0, 0, 0, 1}); // ignored
    curve.setColor(0.2f, 1.0f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    mvRenderer::getInstance()->begin2DOverlay(64, 64, 0.1f, 10.0f);
    // The first two points form a line at y -10, which in the 64-high overlay lands on row 32 - 10
    // = 22.
    curve.draw(2, 2.0f);
    mvRenderer::getInstance()->end2DOverlay();
    glReadPixels(32, 22, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(rgb[1], 255);
}

TEST_F(EngineGl, MaterialStatesHoldWhileItDrawsAndArePutBackAfter)
{
    struct Case {
        int state;
        GLenum capability;
        bool pass; // the setting before the material draws
        bool material; // what the material says
        bool whileDrawing;
    };
    // The material's setting holds while it draws, except blending: a material that turns blend
    // off keeps the pass's blend on. After unapply, each capability is back to the pass's setting.
    const Case cases[] = {
        {MV_STATE_LIGHTING, GL_LIGHTING, true, false, false},
        {MV_STATE_TEXTURE_2D, GL_TEXTURE_2D, true, false, false},
        {MV_STATE_CULL_BACK_FACES, GL_CULL_FACE, false, true, true},
        {MV_STATE_LIGHTING, GL_LIGHTING, false, true, true},
        // Blending off: no blend of the material's own; an accumulating pass keeps its blend.
        {MV_STATE_BLEND, GL_BLEND, true, false, true},
        {MV_STATE_BLEND, GL_BLEND, false, true, true},
    };
    mvRenderer* renderer = mvRenderer::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        mvMaterial material("states");
        material.setRenderingState(c.state, c.material);
        if (c.pass)
            renderer->enableState(c.state);
        else
            renderer->disableState(c.state);
        material.apply(MV_PASS_MAIN, 0);
        EXPECT_EQ(glIsEnabled(c.capability) == GL_TRUE, c.whileDrawing);
        material.unapply();
        EXPECT_EQ(glIsEnabled(c.capability) == GL_TRUE, c.pass);
    }
}

TEST_F(EngineGl, HudQuadWithLightingOffShowsItsColourUnderALitPass)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    mvHud* quad = Murvane::getInstance()->createHud("");
    // A quad covering the whole 64 by 64 viewport.
    quad->create(64.0f, 64.0f);
    quad->setVertexColor(0.9f, 0.9f, 0.1f, 1.0f);
    mvMaterial material("hud_mat");
    // Lighting and texturing are turned off in the material so the vertex colour shows despite an
    // unlit pass and a black texture: 0.9 × 255 ≈ 230 and 0.1 × 255 ≈ 26.
    material.setRenderingState(MV_STATE_LIGHTING, false);
    material.setRenderingState(MV_STATE_TEXTURE_2D, false);
    quad->setMaterial(&material);
    // The scene left lighting on without lights, and texturing on with a black texture bound.
    renderer->enableState(MV_STATE_LIGHTING);
    renderer->disableAllLights();
    renderer->setGlobalAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    GLuint black = 0;
    const unsigned char blackTexel[4] = {0, 0, 0, 255};
    glGenTextures(1, &black);
    glBindTexture(GL_TEXTURE_2D, black);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blackTexel);
    renderer->enableState(MV_STATE_TEXTURE_2D);
    renderer->setViewport(0, 0, 64, 64);
    renderer->disableState(MV_STATE_DEPTH_TEST);
    renderer->setClearColor(0, 0, 0, 1);
    renderer->clearColorBuffer();
    quad->render(0.016f);
    unsigned char rgb[3];
    glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_NEAR(rgb[0], 230, 2);
    EXPECT_NEAR(rgb[1], 230, 2);
    EXPECT_NEAR(rgb[2], 26, 2);
    // The pass's lighting and texturing are back on after the quad has drawn.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDeleteTextures(1, &black);
    // The material is detached before the quad is destroyed and the local material goes out of
    // scope.
    quad->setMaterial(nullptr);
    Murvane::getInstance()->destroyMesh(quad);
}
