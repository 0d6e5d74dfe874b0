// mvHardwareCaps: what the OpenGL driver of the current context offers.
#pragma once

#include <string>

namespace Murvane_nsp {

class mvHardwareCaps {
public:
    int getOpenGLMajorVersion() const { return glMajor_; }
    int getOpenGLMinorVersion() const { return glMinor_; }
    const char* getHardwareModelStr() const { return model_.c_str(); }
    // GLSL version times 100 (1.20 gives 120); 0 without GLSL.
    int getShadingLanguageVersion() const { return glslVersion_; }
    bool hasExtension(const char* name) const;

    // Filled from the context that is current on the calling thread.
    void readFromCurrentContext();

private:
    int glMajor_ = 0;
    int glMinor_ = 0;
    std::string model_;
    int glslVersion_ = 0;
    std::string extensions_; // names each followed by one space
};

} // namespace Murvane_nsp
