// mvHud: screen-space quads drawn in the renderer's overlay projection.
#include "engine/hud.h"

#include "engine/gpu_shader.h"
#include "engine/material.h"
#include "engine/renderer.h"
#include "engine/types.h"

#include <GL/glew.h>

namespace Murvane_nsp {

mvHud::mvHud(const std::string& name)
    : mvMesh(name, MV_NODE_HUD)
{ }

// The quad is centred on the origin. Width 200 and height 100 give corners at x ±100 and y ±50,
// with texture coordinates 0 to 1. Indices 0,1,3 and 0,3,2 split the quad into two triangles.
void mvHud::create(float width, float height)
{
    float hx = width / 2, hy = height / 2;
    vertices_.clear();
    indices_ = {0, 1, 3, 0, 3, 2};
    const float corners[4][4] = {{-hx, -hy, 0, 0}, {hx, -hy, 1, 0}, {-hx, hy, 0, 1}, {hx, hy, 1, 1}};
    for (const auto& c : corners)
        vertices_.push_back(mvVertex {{c[0], c[1], 0.0f}, {0, 0, 1}, {1, 1, 1, 1}, {c[2], c[3]}, {1, 0, 0}});
    // Kept on the CPU: callers move quad vertices (the progress bar).
    initOriginalVertexData(MV_VERTEX_DATA_POSITIONS);
    finishBuild();
}

void mvHud::render(float seconds)
{
    update(seconds);
    mvRenderer* renderer = mvRenderer::getInstance();
    // Without a renderer, no overlay is set up and the quad draws under whatever matrices are
    // current.
    int viewport[4] = {};
    if (renderer) {
        renderer->getViewport(viewport);
        renderer->begin2DOverlay(viewport[2], viewport[3], -1.0f, 1.0f);
    }
    glMultMatrixf(getModelMatrix().data());
    mvMaterial* material = getMaterial();
    if (material)
        material->apply(MV_PASS_MAIN, 0);
    else
        mvGpuShader::unbindAll();
    draw(false);
    if (material)
        material->unapply();
    // unapply leaves the program current, so it is released here for the next drawing.
    mvGpuShader::unbindAll();
    if (renderer)
        renderer->end2DOverlay();
}

} // namespace Murvane_nsp
