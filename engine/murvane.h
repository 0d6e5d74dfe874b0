// Murvane: the engine's root singleton. startup() makes the renderer and its
// hardware-capabilities object; shutdown() releases everything the engine made.
#pragma once

namespace Murvane_nsp {

class Murvane {
public:
    static Murvane* getInstance();

    // minGlMajor.minGlMinor is the lowest OpenGL version a render window may
    // run on; configName names an engine configuration file (none is needed).
    bool startup(int minGlMajor, int minGlMinor, const char* configName);
    // window: the render window to release first, or null.
    void shutdown(void* window);

    bool isStarted() const { return started_; }
    int getMinGlMajor() const { return minGlMajor_; }
    int getMinGlMinor() const { return minGlMinor_; }

private:
    Murvane() = default;

    bool started_ = false;
    int minGlMajor_ = 2;
    int minGlMinor_ = 0;
};

} // namespace Murvane_nsp
