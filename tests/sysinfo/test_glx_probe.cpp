// The OpenGL probe against the real X display (Xvfb with Mesa in CI): with
// no PCI display controller the OpenGL renderer becomes the primary adapter.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "sysinfo/fixture_tree.h"
#include "sysinfo/glx_probe.h"
#include "sysinfo/kestrix_info.h"

namespace Kestrixnm {
namespace {

bool haveDisplay()
{
    // True only when DISPLAY is set and not empty. The tests assert on it, so a missing display
    // makes them fail rather than skip.
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

TEST(GlxProbe, ReadsTheDriverOfTheDisplay)
{
    ASSERT_TRUE(haveDisplay()) << "needs an X display (the suite runs under Xvfb)";
    GlxProbeContext context;
    GlProbeResult result;
    // A default request is expected to succeed on the test display.
    ASSERT_TRUE(context.create(GlProbeRequest {}, result));
    EXPECT_TRUE(context.ready());
    EXPECT_TRUE(result.versionRead);
    EXPECT_GE(result.version.major, 2);
    EXPECT_FALSE(result.renderer.empty());
    EXPECT_FALSE(result.vendor.empty());
    EXPECT_GT(result.glExtensionCount, 10);
    EXPECT_GT(result.glxExtensionCount, 0);
    // This extension is expected to come from the GLX extension list, which is merged into
    // result.extensions.
    EXPECT_TRUE(hasExtension(result.extensions, "GLX_ARB_create_context"));
    EXPECT_GE(result.maxViewportWidth, 1024);
    EXPECT_TRUE(result.flags[25]); // OpenGL 2.0
    EXPECT_TRUE(result.flags[24]); // point sprites
    for (std::size_t i = 1; i < result.msaaModes.size(); ++i) {
        EXPECT_GT(result.msaaModes[i].samples, result.msaaModes[i - 1].samples);
    }
    // maxSamples matches the last mode, which has the most samples, or 0 when there are no MSAA
    // modes.
    EXPECT_EQ(result.maxSamples, result.msaaModes.empty() ? 0 : result.msaaModes.back().samples);
    context.release();
    EXPECT_FALSE(context.ready());
}

TEST(GlxProbe, ExtensionFlagsFollowTheDriversList)
{
    ASSERT_TRUE(haveDisplay()) << "needs an X display (the suite runs under Xvfb)";
    GlxProbeContext context;
    GlProbeResult result;
    ASSERT_TRUE(context.create(GlProbeRequest {}, result));
    const struct {
        int flag;
        std::vector<const char*> anyOf;
    } flags[] = {
        {2, {"GL_EXT_texture_filter_anisotropic"}},
        {11, {"GL_EXT_texture_compression_s3tc"}},
        {21, {"GL_NV_texture_rectangle", "GL_ARB_texture_rectangle"}},
        {22, {"GL_ARB_texture_float", "GL_ATI_texture_float", "GL_NV_float_buffer"}},
        {24, {"GL_ARB_point_sprite"}},
        {30, {"GL_EXT_texture_array"}},
        {31, {"GL_EXT_texture_buffer_object"}},
        {32, {"GL_EXT_geometry_shader4"}},
        {33, {"GL_EXT_bindable_uniform"}},
        {36, {"GL_EXT_gpu_shader4"}},
        {37, {"GL_ARB_gpu_shader5"}},
        {38, {"GL_ATI_separate_stencil"}},
    };
    // Each flag must be set exactly when at least one of its names is in the driver's list, so a
    // missing flag and a spurious one both fail.
    for (const auto& f : flags) {
        const bool listed
            = std::any_of(f.anyOf.begin(), f.anyOf.end(), [&](const char* name) { return hasExtension(result.extensions, name); });
        EXPECT_EQ(result.flags[static_cast<std::size_t>(f.flag)], listed) << "flag " << f.flag;
    }
}

// Xlib error handlers are plain function pointers with no user data, so the count has to live in a
// global.
int countedXErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    ++countedXErrors;
    return 0;
}

TEST(GlxProbe, TrapsOnlyItsOwnXErrors)
{
    ASSERT_TRUE(haveDisplay()) << "needs an X display (the suite runs under Xvfb)";
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    // This handler is installed before the probe creates its context, so the probe's own trapping
    // has to forward or leave alone the errors of other connections.
    const XErrorHandler before = XSetErrorHandler(countXError);
    countedXErrors = 0;
    {
        GlxProbeContext context;
        GlProbeResult result;
        ASSERT_TRUE(context.create(GlProbeRequest {}, result));
        // An error on another connection still reaches the handler installed before.
        XDestroyWindow(own, 0x7FFFFF);
        // XSync waits for the server's reply, so the error has reached the handler before the
        // count is checked.
        XSync(own, False);
        EXPECT_EQ(countedXErrors, 1);
        context.release();
    }
    // Released: the handler is the one from before.
    EXPECT_EQ(XSetErrorHandler(before), countXError);
    XCloseDisplay(own);
}

TEST(GlxProbe, RefusesAnEmptyWindow)
{
    // Zero or negative sizes must be refused without needing a display, so this test has no
    // display assertion.
    for (const auto& [width, height] : {std::pair {0, 32}, std::pair {32, 0}, std::pair {-5, 32}}) {
        GlxProbeContext context;
        GlProbeResult result;
        GlProbeRequest request;
        request.width = width;
        request.height = height;
        EXPECT_FALSE(context.create(request, result)) << width << "x" << height;
        EXPECT_FALSE(context.ready());
    }
}

TEST(GlxProbe, AttributeContextForOpenGl3)
{
    ASSERT_TRUE(haveDisplay()) << "needs an X display (the suite runs under Xvfb)";
    GlxProbeContext context;
    GlProbeResult result;
    GlProbeRequest request;
    // A request for 3.3 with the debug flag set must go through attribute-based context creation.
    request.glMajor = 3;
    request.glMinor = 3;
    request.debugContext = true;
    ASSERT_TRUE(context.create(request, result));
    EXPECT_TRUE(result.usedArbContext);
    EXPECT_GE(result.version.major, 3);
}

TEST(GlxProbe, NoDisplayMakesNoContext)
{
    GlxProbeContext context;
    GlProbeResult result;
    GlProbeRequest request;
    // Naming a display that cannot be opened must leave the context not ready and no version read.
    request.displayName = ":9871";
    EXPECT_FALSE(context.create(request, result));
    EXPECT_FALSE(context.ready());
    EXPECT_FALSE(result.versionRead);
}

TEST(GlxProbe, SoftwareRendererIsThePrimaryAdapter)
{
    ASSERT_TRUE(haveDisplay()) << "needs an X display (the suite runs under Xvfb)";
    // The KestrixInfo instance is shared, so the roots have to be set before initialise. With no
    // PCI controller in the tree, the primary adapter comes from the OpenGL renderer alone.
    sysinfo_test::FixtureTree tree; // no PCI display controller
    SystemRoots roots = tree.roots();
    roots.displayName.clear();
    KestrixInfo* info = KestrixInfo::getInstance();
    info->setSystemRoots(roots);
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
    ASSERT_TRUE(info->isGraphicsDetected());
    // No PCI device matched, so the ids stay at -1 and the id string stays empty.
    EXPECT_EQ(info->getPrimaryVendorId(), -1);
    EXPECT_EQ(info->getPrimaryDeviceId(), -1);
    EXPECT_STREQ(info->getPrimaryDeviceIdString(), "");
    EXPECT_GT(std::string(info->getPrimaryGpuName()).size(), 0u);
    EXPECT_NE(std::string(info->getDriverDescription()).find(" - GL:"), std::string::npos);
    EXPECT_GE(info->getGlMajorVersion(), 2);
    EXPECT_TRUE(info->hasCapability(23));
    EXPECT_FALSE(info->hasCapability(49));
    // An index equal to the mode count lies one past the last mode and gives 0 samples.
    EXPECT_EQ(info->getMsaaModeSamples(info->getMsaaModeCount()), 0);
    EXPECT_TRUE(info->shutdown());
}

} // namespace
} // namespace Kestrixnm
