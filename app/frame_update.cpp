// The frame update: time, drawing and presentation of one frame.
#include "app/frame_update.h"

#include "engine/murvane.h"
#include "engine/renderer.h"
#include "render/demo.h"

using Murvane_nsp::Murvane;
using Murvane_nsp::mvRenderer;

void renderFrame(float seconds)
{
    Demo& d = demo();
    if (!d.inputFlags[kInputDemoRunning])
        return;
    d.sceneTime += seconds;

    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->clearColorBuffer();
    renderer->clearDepthBuffer();

    Murvane::getInstance()->displayCurrentRenderWindow();
}
