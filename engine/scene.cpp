// mvScene: per-pass drawing of the scene's meshes.
#include "engine/scene.h"

#include "engine/camera.h"
#include "engine/gl_states.h"
#include "engine/gpu_shader.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

namespace {

// Only MV_NODE_MESH counts, so HUD nodes are skipped by both render passes.
bool isMesh(const mvNode* node) { return node->getKind() == mvNode::MV_NODE_MESH; }

} // namespace

mvScene::mvScene(const std::string& name)
    : name_(name)
{ }

mvScene::~mvScene()
{
    // The scene destroys its meshes and HUDs through Murvane so they also leave its mesh list;
    // cameras and lights are not destroyed here.
    for (mvNode* node : nodes_)
        if (node->getKind() == mvNode::MV_NODE_MESH || node->getKind() == mvNode::MV_NODE_HUD)
            Murvane::getInstance()->destroyMesh(static_cast<mvMesh*>(node));
}

void mvScene::addNode(mvNode* node)
{
    // Null and duplicate nodes are ignored.
    if (!node || std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end())
        return;
    nodes_.push_back(node);
    // The first camera added becomes the active camera.
    if (node->getKind() == mvNode::MV_NODE_CAMERA && !activeCamera_)
        activeCamera_ = static_cast<mvCamera*>(node);
}

void mvScene::update(float seconds)
{
    for (mvNode* node : nodes_)
        node->update(seconds);
}

void mvScene::render(float /*seconds*/, int pass)
{
    // drawList_ is rebuilt from the visible meshes on each call.
    drawList_.clear();
    for (unsigned i = 0; i < nodes_.size(); ++i) {
        if (!isMesh(nodes_[i]) || !nodes_[i]->isVisible())
            continue;
        auto* mesh = static_cast<mvMesh*>(nodes_[i]);
        // A mesh with no material gets sort key -1; order breaks ties by insertion, so keys (2,
        // -1, 2) draw as node 1, node 0, node 2.
        drawList_.push_back({mesh->getMaterial() ? mesh->getMaterial()->getSortKey() : -1, i, mesh});
    }
    std::sort(drawList_.begin(), drawList_.end(),
        [](const DrawItem& a, const DrawItem& b) { return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.order < b.order; });
    // In the main pass with the shadow-map state on, the material is given first unit 1 instead of
    // 0.
    const int firstUnit = pass == MV_PASS_MAIN && isGlStateOn(MV_STATE_SHADOW_MAP_UNIT) ? 1 : 0;
    glMatrixMode(GL_MODELVIEW);
    for (const DrawItem& item : drawList_) {
        mvMesh* mesh = item.mesh;
        mvMaterial* material = mesh->getMaterial();
        // Meshes without a material are drawn only in the ambient pass, with no shader bound.
        if (!material && pass != MV_PASS_AMBIENT)
            continue;
        // Each model matrix is multiplied onto the current model-view and popped after the draw,
        // so meshes do not affect each other.
        glPushMatrix();
        glMultMatrixf(mesh->getModelMatrix().data());
        if (material)
            material->apply(pass, firstUnit);
        else
            mvGpuShader::unbindAll();
        mesh->draw(false);
        if (material)
            material->unapply();
        glPopMatrix();
    }
    // No shader is left bound after the pass.
    mvGpuShader::unbindAll();
}

void mvScene::renderDepthPass(float /*seconds*/)
{
    // Without a depth-pass camera, the matrices already loaded are used.
    if (depthPassCamera_)
        depthPassCamera_->applyToRenderer();
    mvGpuShader::unbindAll();
    // The offset stays 0, 0 when no renderer exists.
    float factor = 0.0f, units = 0.0f;
    if (mvRenderer* renderer = mvRenderer::getInstance())
        renderer->getPolygonOffset(factor, units);
    glPolygonOffset(factor, units);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glMatrixMode(GL_MODELVIEW);
    for (mvNode* node : nodes_) {
        if (!isMesh(node) || !node->isVisible())
            continue;
        glPushMatrix();
        glMultMatrixf(static_cast<mvMesh*>(node)->getModelMatrix().data());
        // Meshes are drawn in node order here, with no material applied and no sorting.
        static_cast<mvMesh*>(node)->draw(true);
        glPopMatrix();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace Murvane_nsp
