// Screenshot naming and capture.
#include "render/screenshot.h"

#include "engine/camera.h"
#include "render/demo.h"

#include <cstdio>

namespace render {

std::string nextScreenshotName(unsigned& counter)
{
    char name[256];
    std::snprintf(name, sizeof name, "./cascadium_%.6u.jpg", counter);
    // The existence test is whether the file can be opened for reading. Each hit closes that
    // handle and tries the next number, so the loop stops at the first number whose file cannot be
    // opened.
    while (std::FILE* existing = std::fopen(name, "rb")) {
        std::fclose(existing);
        ++counter;
        std::snprintf(name, sizeof name, "./%s_%.6u.jpg", "Cascadium", counter);
    }
    return name;
}

void readScreenshotFrame(Demo& d)
{
    if (Murvane_nsp::mvCamera* mainCamera = d.scene.mainCamera)
        mainCamera->allocMemoryForScreenShot();
}

void takeScreenshot(Demo& d)
{
    Murvane_nsp::mvCamera* mainCamera = d.scene.mainCamera;
    if (!mainCamera)
        return;
    const std::string name = nextScreenshotName(d.screenshotCounter);
    mainCamera->makeScreenShot(name.c_str());
    // The counter moves past the number just used, so the next screenshot starts its search one
    // higher.
    ++d.screenshotCounter;
}

} // namespace render
