// mvHardwareCaps: reads the version and renderer texts of the current context.
#include "engine/hardware_caps.h"

#include <GL/glew.h>
#include <cstdio>

namespace Murvane_nsp {

void mvHardwareCaps::readFromCurrentContext()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glMajor_ = glMinor_ = 0;
    if (version)
        std::sscanf(version, "%d.%d", &glMajor_, &glMinor_);
    model_ = renderer ? renderer : "";
}

} // namespace Murvane_nsp
