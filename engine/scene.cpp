// mvScene: per-pass drawing of the scene's meshes.
#include "engine/scene.h"

#include "engine/camera.h"
#include "engine/gl_states.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/murvane.h"
#include "engine/renderer.h"
#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

namespace {

bool isMesh(const mvNode* node)
{
    return node->getKind() == mvNode::MV_NODE_MESH;
}

} // namespace

mvScene::mvScene(const std::string& name)
    : name_(name)
{
}

mvScene::~mvScene()
{
    for (mvNode* node : nodes_)
        if (node->getKind() == mvNode::MV_NODE_MESH || node->getKind() == mvNode::MV_NODE_HUD)
            Murvane::getInstance()->destroyMesh(static_cast<mvMesh*>(node));
}

void mvScene::addNode(mvNode* node)
{
    if (!node || std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end())
        return;
    nodes_.push_back(node);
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
    std::vector<mvMesh*> meshes;
    for (mvNode* node : nodes_)
        if (isMesh(node) && node->isVisible())
            meshes.push_back(static_cast<mvMesh*>(node));
    std::stable_sort(meshes.begin(), meshes.end(), [](const mvMesh* a, const mvMesh* b) {
        int ka = a->getMaterial() ? a->getMaterial()->getSortKey() : -1;
        int kb = b->getMaterial() ? b->getMaterial()->getSortKey() : -1;
        return ka < kb;
    });
    const int firstUnit = pass == MV_PASS_MAIN && isGlStateOn(MV_STATE_SHADOW_MAP_UNIT) ? 1 : 0;
    glMatrixMode(GL_MODELVIEW);
    for (mvMesh* mesh : meshes) {
        mvMaterial* material = mesh->getMaterial();
        if (!material && pass != MV_PASS_AMBIENT)
            continue;
        glPushMatrix();
        glMultMatrixf(mesh->getModelMatrix().data());
        if (material)
            material->apply(pass, firstUnit);
        else
            glUseProgram(0);
        mesh->draw(false);
        if (material)
            material->unapply();
        glPopMatrix();
    }
    glUseProgram(0);
}

void mvScene::renderDepthPass(float /*seconds*/)
{
    if (depthPassCamera_)
        depthPassCamera_->applyToRenderer();
    glUseProgram(0);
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
        static_cast<mvMesh*>(node)->draw(true);
        glPopMatrix();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace Murvane_nsp
