// The frame's overhead on a real demo run: once the scene has been drawn,
// drawing it again makes no OpenGL state, uniform or attribute queries (each
// is a sync point on hardware drivers) and allocates nothing. And F9 reads
// the frame before it is presented, so it works on drivers that flip.
//
// This program stands in for OpenGL's query calls, for the allocator and for
// SDL's buffer swap (which can act like a flipping driver and leave garbage
// in the back buffer): each counts or acts and hands on to the real one.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "engine/gl_states.h"
#include "engine/gpu_shader.h"
#include "engine/jpeg_codec.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/types.h"
#include "render/demo.h"
#include "render/scene_passes.h"

#include <GL/glew.h>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting {false};
std::atomic<long> glQueries {0};
std::atomic<long> allocations {0};
std::atomic<bool> swapLeavesGarbage {false};

template <typename Function> Function realFunction(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

void countQuery()
{
    if (counting)
        ++glQueries;
}

PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation = nullptr;
PFNGLGETATTRIBLOCATIONPROC realGetAttribLocation = nullptr;

GLint GLAPIENTRY countedGetUniformLocation(GLuint program, const GLchar* name)
{
    countQuery();
    return realGetUniformLocation(program, name);
}

GLint GLAPIENTRY countedGetAttribLocation(GLuint program, const GLchar* name)
{
    countQuery();
    return realGetAttribLocation(program, name);
}

} // namespace

extern "C" {

void glGetIntegerv(GLenum name, GLint* values)
{
    countQuery();
    static auto real = realFunction<void (*)(GLenum, GLint*)>("glGetIntegerv");
    real(name, values);
}

void glGetBooleanv(GLenum name, GLboolean* values)
{
    countQuery();
    static auto real = realFunction<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    real(name, values);
}

void glGetFloatv(GLenum name, GLfloat* values)
{
    countQuery();
    static auto real = realFunction<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    real(name, values);
}

GLboolean glIsEnabled(GLenum capability)
{
    countQuery();
    static auto real = realFunction<GLboolean (*)(GLenum)>("glIsEnabled");
    return real(capability);
}

struct SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = realFunction<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
    if (swapLeavesGarbage) {
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

} // extern "C"

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The no-throw form is replaced too: AddressSanitizer's own would hand out
// memory that the replaced operator delete then gives to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}

// The replaced operators new take their memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct Look {
    const char* name;
    bool postFx;
    bool moreGraphicsLoad;
};

// A filled scene (one-second particles) in each configuration of the frame.
class FrameOverhead : public SceneFixture, public ::testing::WithParamInterface<Look> {
protected:
    void configure(core::StartupOptions& options) override
    {
        options.particles_lifetime = 1.0f;
        options.add_post_fx = GetParam().postFx;
        options.increase_graphx_workload = GetParam().moreGraphicsLoad;
    }
    void SetUp() override
    {
        SceneFixture::SetUp();
        realGetUniformLocation = __glewGetUniformLocation;
        realGetAttribLocation = __glewGetAttribLocation;
        __glewGetUniformLocation = countedGetUniformLocation;
        __glewGetAttribLocation = countedGetAttribLocation;
    }
    void TearDown() override
    {
        __glewGetUniformLocation = realGetUniformLocation;
        __glewGetAttribLocation = realGetAttribLocation;
        swapLeavesGarbage = false;
        SceneFixture::TearDown();
    }
};

TEST_P(FrameOverhead, TheStandInsSeeTheEnginesQueriesAndAllocations)
{
    glQueries = 0;
    allocations = 0;
    counting = true;
    Murvane_nsp::forgetGlStateShadow();
    Murvane_nsp::isGlStateOn(Murvane_nsp::MV_STATE_BLEND);
    glGetUniformLocation(
        render::demo().scene.ground->getMaterial()->getGpuShader(Murvane_nsp::MV_SHADER_MAIN)->getProgramId(), "diffuseMap");
    auto* probe = new std::vector<int>(1);
    counting = false;
    delete probe;
    EXPECT_EQ(glQueries, 2);
    EXPECT_EQ(allocations, 2);
}

TEST_P(FrameOverhead, DrawingTheSceneAgainQueriesNothingAndAllocatesNothing)
{
    for (int frame = 0; frame < 12; ++frame)
        app::renderFrame(0.02f);
    ASSERT_GT(render::demo().particleTotal, 10000u);
    glQueries = 0;
    allocations = 0;
    counting = true;
    render::drawScene(render::demo(), 0.02f);
    counting = false;
    EXPECT_EQ(glQueries, 0);
    EXPECT_EQ(allocations, 0);
}

TEST_P(FrameOverhead, ScreenshotShowsTheFrameOnADriverThatFlips)
{
    swapLeavesGarbage = true;
    app::renderFrame(0.016f);
    render::demo().screenshotRequested = true;
    app::renderFrame(0.016f);
    std::ifstream file("./cascadium_000000.jpg", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Murvane_nsp::mvImage image;
    std::string error;
    ASSERT_TRUE(Murvane_nsp::decodeJpeg(bytes.data(), bytes.size(), image, error)) << error;
    int magenta = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        magenta += image.rgba[i] > 200 && image.rgba[i + 1] < 60 && image.rgba[i + 2] > 200 ? 1 : 0;
    EXPECT_EQ(magenta, 0) << "the screenshot shows the back buffer after the swap";
}

INSTANTIATE_TEST_SUITE_P(Configurations, FrameOverhead,
    ::testing::Values(
        Look {"plain", false, false}, Look {"postFx", true, false}, Look {"moreGraphicsLoad", false, true}, Look {"both", true, true}),
    [](const ::testing::TestParamInfo<Look>& look) { return std::string(look.param.name); });

} // namespace
