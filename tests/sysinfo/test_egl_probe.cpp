// The OpenGL probe without an X display: an EGL context (Mesa's surfaceless
// platform in CI), and the facade choosing it when no display is named.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sysinfo/egl_probe.h"
#include "sysinfo/fixture_tree.h"
#include "sysinfo/kestrix_info.h"

namespace Kestrixnm {
namespace {

TEST(EglProbe, ReadsTheDriverWithoutADisplay)
{
    unsetenv("DISPLAY");
    EglProbeContext context;
    GlProbeResult result;
    GlProbeRequest request;
    request.glMajor = 3;
    request.glMinor = 3;
    ASSERT_TRUE(context.create(request, result));
    EXPECT_TRUE(context.ready());
    EXPECT_TRUE(result.versionRead);
    EXPECT_TRUE(result.usedArbContext) << "a versioned compatibility context";
    EXPECT_GE(result.version.major, 3);
    EXPECT_FALSE(result.renderer.empty());
    EXPECT_GT(result.glExtensionCount, 10);
    EXPECT_GT(result.glxExtensionCount, 0) << "the EGL display's extensions follow OpenGL's";
    EXPECT_TRUE(result.flags[25]); // OpenGL 2.0
    for (std::size_t i = 1; i < result.msaaModes.size(); ++i) {
        EXPECT_GT(result.msaaModes[i].samples, result.msaaModes[i - 1].samples);
    }
    context.release();
    EXPECT_FALSE(context.ready());
    context.release(); // twice is harmless
}

TEST(EglProbe, FacadeProbesThroughEglWhenNoDisplayIsNamed)
{
    unsetenv("DISPLAY");
    sysinfo_test::FixtureTree tree; // no PCI display controller
    SystemRoots roots = tree.roots();
    roots.displayName.clear();
    KestrixInfo* info = KestrixInfo::getInstance();
    info->setSystemRoots(roots);
    ASSERT_TRUE(info->initialise(0, 0, 32, 32, 2, 1, true));
    ASSERT_TRUE(info->isGraphicsDetected());
    EXPECT_GT(std::string(info->getPrimaryGpuName()).size(), 0u) << "the renderer names the primary adapter";
    EXPECT_NE(std::string(info->getDriverDescription()).find(" - GL:"), std::string::npos);
    EXPECT_GE(info->getGlMajorVersion(), 2);
    EXPECT_TRUE(info->shutdown());
}

} // namespace
} // namespace Kestrixnm
