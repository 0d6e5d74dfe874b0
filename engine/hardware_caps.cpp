// mvHardwareCaps: reads the version and renderer texts of the current context.
#include "engine/hardware_caps.h"

#include <GL/glew.h>
#include <cstdio>

namespace Murvane_nsp {

// Parses the leading numbers of the version strings: "4.6.0 ..." gives 4 and 6, and GLSL "4.60"
// gives 4 * 100 + 60 = 460. A GLSL string without both numbers gives 0.
void mvHardwareCaps::readFromCurrentContext()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glMajor_ = glMinor_ = 0;
    if (version)
        std::sscanf(version, "%d.%d", &glMajor_, &glMinor_);
    model_ = renderer ? renderer : "";

    const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int glslMajor = 0, glslMinor = 0;
    glslVersion_ = glsl && std::sscanf(glsl, "%d.%d", &glslMajor, &glslMinor) == 2 ? glslMajor * 100 + glslMinor : 0;

    extensions_.clear();
    GLint count = 0;
    // From GL 3 on, the extensions are read one by one with glGetStringi; older contexts give one
    // space-separated string. Either way, each name ends with one space.
    if (glMajor_ >= 3 && glGetStringi) {
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            if (const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))))
                extensions_.append(name).append(" ");
    } else if (const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
        extensions_.append(all).append(" ");
    }
}

bool mvHardwareCaps::hasExtension(const char* name) const
{
    if (!name || !*name)
        return false;
    // Requiring the trailing space, plus a preceding space or the start of the list, makes
    // "GL_ARB_foo" miss both "GL_ARB_foobar" and "XGL_ARB_foo".
    const std::string word = std::string(name) + " ";
    for (std::size_t at = extensions_.find(word); at != std::string::npos; at = extensions_.find(word, at + 1))
        if (at == 0 || extensions_[at - 1] == ' ')
            return true;
    return false;
}

} // namespace Murvane_nsp
