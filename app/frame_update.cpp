// The frame update: time, drawing and presentation of one frame.
#include "app/frame_update.h"

#include "app/startup_options.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/types.h"
#include "render/camera_navigation.h"
#include "render/demo.h"
#include "render/scene_passes.h"
#include "render/screenshot.h"

using Murvane_nsp::Murvane;
using Murvane_nsp::mvRenderer;

void renderFrame(float seconds)
{
    Demo& d = demo();
    if (!d.inputFlags[kInputDemoRunning])
        return;
    d.sceneTime += seconds;

    const bool sceneRendering = startupOptions().sceneRendering;
    if (sceneRendering)
        updateCamera(d, runConfig().runMode == 1, seconds);
    if (d.scene.scene)
        d.scene.scene->update(seconds);

    drawScene(d, seconds);
    // The 2-D part of the frame (progress bar, logos, overlay) draws without depth test.
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->disableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    renderer->enableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    Murvane::getInstance()->displayCurrentRenderWindow();
    if (d.screenshotRequested.exchange(false))
        takeScreenshot(d);
}
