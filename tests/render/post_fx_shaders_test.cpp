// The post-process's and the background's GLSL on the machine's driver
// (Mesa under Xvfb): the composite's integer hash against the same
// arithmetic on the CPU, and every source compiling in both of its
// language forms (GLSL 1.30, GLSL 1.20 with GL_EXT_gpu_shader4).
#include "engine/gpu_shader.h"
#include "engine/gpu_shader_mgr.h"
#include "engine/murvane.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/types.h"
#include "platform/gl_context.h"
#include "render/background_shader.h"
#include "render/post_fx_shaders.h"

#include <GL/glew.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Murvane_nsp;

namespace {

// The offscreen context and the colour target are both kSize square, so each of the 64 x 64
// fragments gives one read-back pixel and one CPU input.
constexpr int kSize = 64;
const std::string kGlsl130 = "#version 130\n";
// The GLSL 1.20 form needs GL_EXT_gpu_shader4 for the integer operations that the hash uses.
const std::string kGlsl120WithExtension = "#version 120\n#extension GL_EXT_gpu_shader4 : require\n";

// rnd of the composite in 32-bit two's-complement arithmetic.
float cpuRnd(float x, float y)
{
    // The cast truncates toward zero, as GLSL int() does. For pixel (0, 0): x = 0.25 / 40 =
    // 0.00625 and y = -32, so n = int(0.25 - 204800) = -204799.
    std::int32_t n = static_cast<std::int32_t>(x * 40.0f + y * 6400.0f);
    // Working in unsigned makes the shifts and products wrap modulo 2^32, which C++ defines for
    // unsigned but not for signed overflow.
    auto u = static_cast<std::uint32_t>(n);
    u = (u << 13) ^ u;
    const std::uint32_t hashed = u * (u * u * 15731u + 789221u) + 1376312589u;
    // The mask keeps 31 bits (0 to 2^31 - 1). Dividing by 2^30 gives 0 up to just under 2, so the
    // result lies in (-1, 1].
    return 1.0f - static_cast<float>(hashed & 0x7fffffffu) / 1073741824.0f;
}

// The input of pixel (px, py): whole numbers from int(x * 40 + y * 6400),
// negative below row 32 and far beyond 32-bit products of n.
void inputOf(int px, int py, float& x, float& y)
{
    // x * 40 is px * 37 + 0.25, so int() always yields px * 37. The 0.25 keeps the product off a
    // whole-number boundary, where float rounding in the divide and multiply could change the
    // truncation. The shader repeats this formula exactly.
    x = (static_cast<float>(px) * 37.0f + 0.25f) / 40.0f;
    // y runs from -32 at row 0 to 31 at row 63.
    y = static_cast<float>(py - 32);
}

} // namespace

class PostFxShaders : public ::testing::Test {
protected:
    // The engine starts once per suite, before any test makes a context, and shuts down after the
    // last test.
    static void SetUpTestSuite() { Murvane::getInstance()->startup(2, 1, nullptr); }
    static void TearDownTestSuite() { Murvane::getInstance()->shutdown(nullptr); }
    void SetUp() override
    {
        // Each test gets its own offscreen context. The assertions end the test early when no
        // display is available.
        context_ = platform::GlContext::createOffscreen(kSize, kSize);
        ASSERT_NE(context_, nullptr) << "no GL context: is a display available?";
        ASSERT_TRUE(context_->makeCurrent());
        // Set before glewInit so that GLEW also loads entry points the driver does not list as
        // extensions.
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        // The caps are read from the context just made current; integerGlslHeader's choice depends
        // on them.
        mvRenderer::getInstance()->getHardwareCaps()->readFromCurrentContext();
        mvRenderer::getInstance()->initialiseForWindow();
    }
    void TearDown() override
    {
        // GPU shaders and window resources are released while the context still exists; resetting
        // context_ comes last.
        mvGpuShaderMgr::getInstance()->destroyAllGPUShaders();
        mvRenderer::getInstance()->releaseWindowResources();
        context_.reset();
    }

    // Null (with the log as a test failure) when a stage is refused.
    mvGpuShader* build(const std::string& vertex, const std::string& pixel)
    {
        // Every build makes a new shader named "test". All of them stay until TearDown destroys
        // them.
        mvGpuShader* shader = mvGpuShaderMgr::getInstance()->createGPUShader("test");
        if (!shader)
            return nullptr;
        // The length is size() + 1 so that it counts the terminating NUL.
        if (shader->loadVertexShaderFromMemory(vertex.c_str(), static_cast<int>(vertex.size() + 1)) != MV_OK) {
            ADD_FAILURE() << shader->getVertexShaderLog();
            return nullptr;
        }
        if (shader->loadPixelShaderFromMemory(pixel.c_str(), static_cast<int>(pixel.size() + 1)) != MV_OK) {
            // The source is printed with the log because it includes whichever header was
            // prepended.
            ADD_FAILURE() << shader->getPixelShaderLog() << "\n" << pixel;
            return nullptr;
        }
        return shader;
    }

    std::unique_ptr<platform::GlContext> context_;
};

TEST_F(PostFxShaders, TheDriverGetsTheLanguageFormItOffers)
{
    // Mesa offers GLSL 1.30 and later here, so the composite is GLSL 1.30.
    ASSERT_GE(mvRenderer::getInstance()->getHardwareCaps()->getShadingLanguageVersion(), 130);
    EXPECT_EQ(render::integerGlslHeader(*mvRenderer::getInstance()->getHardwareCaps()), kGlsl130);
}

TEST_F(PostFxShaders, IntegerHashMatchesTheCpu)
{
    // The same hash shader is built in both language forms; SCOPED_TRACE tags each failure with
    // its header.
    for (const std::string& header : {kGlsl130, kGlsl120WithExtension}) {
        SCOPED_TRACE(header);
        // The shader rebuilds inputOf's values from the fragment's integer coordinates and maps
        // rnd's (-1, 1] to a 0..1 red channel.
        const std::string pixel = header + render::noiseGlsl() + R"(void main()
{
    vec2 p = floor(gl_FragCoord.xy);
    vec2 x = vec2((p.x * 37.0 + 0.25) / 40.0, p.y - 32.0);
    gl_FragColor = vec4(rnd(x) * 0.5 + 0.5, 0.0, 0.0, 1.0);
}
)";
        mvGpuShader* shader = build(render::postFxVertexShaderSource(), pixel);
        ASSERT_NE(shader, nullptr);
        mvRenderTarget target;
        ASSERT_EQ(target.createColorTarget("rnd", kSize, kSize, 4, 3, 1, 0), MV_OK);
        target.activate();
        shader->bind();
        mvRenderer::getInstance()->drawScreenQuad(kSize, kSize, 2, 2, 0);
        shader->unbind();
        std::vector<unsigned char> rgba(kSize * kSize * 4);
        // The read happens before deactivate, so the pixels come from the rnd target.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        target.deactivate();

        int mismatches = 0;
        // The starting values are inverted, so the first sample sets both.
        float lowest = 1.0f, highest = -1.0f;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                float x = 0, y = 0;
                inputOf(px, py, x, y);
                const float expected = cpuRnd(x, y);
                lowest = std::min(lowest, expected);
                highest = std::max(highest, expected);
                // This is the shader's mapping, rounded to 8 bits. For example, expected 0 gives
                // 127.5, which lround makes 128.
                const int want = static_cast<int>(std::lround((expected * 0.5f + 0.5f) * 255.0f));
                // glReadPixels and gl_FragCoord both count rows from the bottom, so row py here is
                // the py that inputOf used.
                const int got = rgba[(static_cast<std::size_t>(py) * kSize + px) * 4];
                // A difference of 1 is allowed for 8-bit rounding. Only the first five mismatches
                // are reported, but all of them are counted.
                if (std::abs(got - want) > 1 && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << "): rnd(" << x << ", " << y << ") = " << expected << ", GPU gives "
                                  << (got / 255.0f - 0.5f) * 2.0f;
            }
        EXPECT_EQ(mismatches, 0);
        // The inputs spread the hash over its whole range.
        EXPECT_LT(lowest, -0.9f);
        EXPECT_GT(highest, 0.9f);
    }
}

TEST_F(PostFxShaders, EverySourceCompilesInBothLanguageForms)
{
    const std::string vertex = render::postFxVertexShaderSource();
    // The extract and blur sources take no header, so they are built once. Bloom and background
    // are built once per language form.
    EXPECT_NE(build(vertex, render::extractPixelShaderSource()), nullptr);
    EXPECT_NE(build(vertex, render::blurPixelShaderSource()), nullptr);
    for (const std::string& header : {kGlsl130, kGlsl120WithExtension}) {
        SCOPED_TRACE(header);
        EXPECT_NE(build(vertex, render::bloomPixelShaderSource(header)), nullptr);
        // These are the two counts backgroundIterations returns.
        for (int iterations : {80, 40})
            EXPECT_NE(build(render::backgroundVertexShaderSource(), render::backgroundPixelShaderSource(header, iterations)), nullptr);
    }
}
