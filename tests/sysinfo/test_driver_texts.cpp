// Driver texts from a fixture tree and the forms of the driver description.
#include <gtest/gtest.h>

#include "sysinfo/driver_texts.h"
#include "sysinfo/fixture_tree.h"

namespace Kestrixnm {
namespace {

using sysinfo_test::FixtureTree;

TEST(DriverTexts, KernelDriverWithModuleVersionOrKernelRelease)
{
    // The module's version file under the sysfs root takes precedence. Without it, the kernel
    // release from the procfs root is used, and in a bare tree only the driver name remains. An
    // empty driver name gives empty text.
    FixtureTree tree;
    const auto roots = tree.roots();
    tree.write("sys/module/nvidia/version", "550.54.14\n");
    tree.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    EXPECT_EQ(kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, "nvidia"), "nvidia 550.54.14");
    EXPECT_EQ(kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, "amdgpu"), "amdgpu 6.1.0-18-amd64");
    EXPECT_EQ(kernelDriverVersion(roots.sysfsRoot, roots.procfsRoot, ""), "");
    FixtureTree bare;
    EXPECT_EQ(kernelDriverVersion(bare.roots().sysfsRoot, bare.roots().procfsRoot, "i915"), "i915");
}

TEST(DriverTexts, OpenGlDriverTextIsWhatFollowsTheVersion)
{
    // The result is the text after the version number and any closed parenthesised profile. When
    // nothing follows the number, or the parenthesis is never closed, the whole input comes back
    // unchanged.
    const struct {
        const char* glVersion;
        const char* expected;
    } cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "Mesa 22.3.6"},
        {"4.6.0 NVIDIA 550.54.14", "NVIDIA 550.54.14"},
        {"2.1", "2.1"},
        {"3.0 (unterminated", "3.0 (unterminated"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openGlDriverText(c.glVersion), c.expected) << c.glVersion;
    }
}

TEST(DriverTexts, DescriptionForms)
{
    // Variants share one generic base. dated has a date but no OpenGL name, catalyst adds a
    // Catalyst version with a date, plain has only a kernel driver version, and none has an
    // emptied one.
    DriverTexts generic;
    generic.driverVersion = "amdgpu 6.1.0-18-amd64";
    generic.openGlDriverName = "Mesa 23.2.1";
    DriverTexts dated = generic;
    dated.driverDate = "2024-02-01";
    dated.openGlDriverName.clear();
    DriverTexts catalyst = generic;
    catalyst.catalystVersion = "11.4";
    catalyst.driverDate = "3-15-2011";
    DriverTexts plain;
    plain.driverVersion = "i915 6.1.0";
    DriverTexts none;
    none.driverVersion.clear();
    DriverTexts unknownKernel; // software renderer: no kernel driver
    unknownKernel.openGlDriverName = "Mesa 22.3.6";

    // NVIDIA with its own version gives "Forceware <version>" plus the GL suffix. Without that
    // version it falls back to the generic form. For AMD, a Catalyst version adds " - Catalyst <v>
    // (<date>)", and a date alone is shown in parentheses. With no kernel driver version, an
    // OpenGL name gives "Unknown version - GL:…"; with neither, the result is "unknown".
    const struct {
        VendorKind kind;
        const char* nvidiaVersion;
        DriverTexts texts;
        const char* expected;
    } cases[] = {
        {kVendorNvidia, "550.54.14", generic, "Forceware 550.54.14 - GL:Mesa 23.2.1"},
        {kVendorNvidia, "", plain, "i915 6.1.0"}, // no NVIDIA driver version: generic form
        {kVendorAmd, "", catalyst, "amdgpu 6.1.0-18-amd64 - Catalyst 11.4 (3-15-2011)"},
        {kVendorAmd, "", generic, "amdgpu 6.1.0-18-amd64 - GL:Mesa 23.2.1"},
        {kVendorAmd, "", dated, "amdgpu 6.1.0-18-amd64 (2024-02-01)"},
        {kVendorIntel, "", plain, "i915 6.1.0"},
        {kVendorOther, "", unknownKernel, "Unknown version - GL:Mesa 22.3.6"},
        {kVendorOther, "", none, "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildDriverDescription(c.kind, c.nvidiaVersion, c.texts), c.expected);
    }
}

} // namespace
} // namespace Kestrixnm
