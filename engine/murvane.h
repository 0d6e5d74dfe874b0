// Murvane: the engine's root singleton. startup() makes the renderer and its
// hardware-capabilities object; shutdown() releases everything the engine made.
#pragma once

#include <vector>

namespace platform {
class Window;
}

namespace Murvane_nsp {

class mvHud;
class mvMesh;
class mvRenderWindow;

class Murvane {
public:
    static Murvane* getInstance();

    // minGlMajor.minGlMinor is the lowest OpenGL version a render window may
    // run on; configName names an engine configuration file (none is needed).
    bool startup(int minGlMajor, int minGlMinor, const char* configName);
    // window: the render window to release first, or null.
    void shutdown(void* window);

    // Render windows (engine/render_window.cpp). createRenderWindow makes the
    // window's GL context on the calling thread and leaves it current there;
    // the frame-buffer format is the one the platform window was made with,
    // the bit counts and samples are the caller's request. Null on failure.
    mvRenderWindow* createRenderWindow(platform::Window* window, int width, int height, int colorBits, int depthBits, int stencilBits,
        int msaaSamples, int glMajor, int glMinor, int doubleBuffered);
    void destroyRenderWindow(mvRenderWindow* renderWindow);
    // Makes the render window's context current on the calling thread and
    // has the renderer read its capabilities; null lets go of the thread's
    // current one (a context can be current on one thread only).
    bool setCurrentRenderWindow(mvRenderWindow* renderWindow);
    bool displayRenderWindow(mvRenderWindow* renderWindow);
    bool displayCurrentRenderWindow();
    // A hidden 1x1 render window made by startup (null without a display),
    // for engine calls made while no real render window exists.
    mvRenderWindow* getDummyRenderWindow();

    // Meshes and HUD quads (engine/murvane_meshes.cpp): owned by the engine
    // until a scene they were added to is destroyed, or until shutdown.
    mvMesh* createMesh(const char* name);
    mvHud* createHud(const char* name);
    void destroyMesh(mvMesh* mesh);

    bool isStarted() const { return started_; }
    int getMinGlMajor() const { return minGlMajor_; }
    int getMinGlMinor() const { return minGlMinor_; }

private:
    Murvane() = default;
    bool createDummyRenderWindow();
    void destroyDummyRenderWindow();
    // Every scene, mesh, camera, light, material, GPU shader and texture.
    void destroyAllEngineObjects();

    bool started_ = false;
    int minGlMajor_ = 2;
    int minGlMinor_ = 0;
    mvRenderWindow* dummyRenderWindow_ = nullptr;
    std::vector<mvMesh*> meshes_;
};

} // namespace Murvane_nsp
