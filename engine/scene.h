// mvScene: the objects of one 3D scene, its active camera and the camera of
// its depth pass. Renders its visible meshes in a material pass or as depth
// only, and owns the meshes and HUD quads added to it.
#pragma once

#include "engine/math.h"

#include <string>
#include <vector>

namespace Murvane_nsp {

class mvCamera;
class mvMesh;
class mvNode;

class mvScene {
public:
    explicit mvScene(const std::string& name);
    ~mvScene();
    mvScene(const mvScene&) = delete;
    mvScene& operator=(const mvScene&) = delete;

    const std::string& getName() const { return name_; }

    // A camera added to a scene without an active camera becomes it. Meshes
    // and HUD quads made by Murvane::createMesh/createHud pass to the scene.
    void addNode(mvNode* node);
    const std::vector<mvNode*>& getNodes() const { return nodes_; }
    void setActiveCamera(mvCamera* camera) { activeCamera_ = camera; }
    mvCamera* getActiveCamera() const { return activeCamera_; }
    void setDepthPassCamera(mvCamera* camera) { depthPassCamera_ = camera; }
    mvCamera* getDepthPassCamera() const { return depthPassCamera_; }
    void setBkgColor(float r, float g, float b, float a) { background_ = {r, g, b, a}; }
    const mvVector4& getBkgColor() const { return background_; }

    void update(float seconds);
    // Visible meshes with their materials' shaders for `pass` (MV_RENDER_PASS),
    // under the current model-view matrix (the camera's view), in material
    // order. Meshes without material draw in their vertex colour in the
    // ambient pass only.
    void render(float seconds, int pass);
    // Depth of the visible meshes seen from the depth-pass camera, with the
    // renderer's polygon offset, no shader and no colour.
    void renderDepthPass(float seconds);

private:
    std::string name_;
    std::vector<mvNode*> nodes_;
    mvCamera* activeCamera_ = nullptr;
    mvCamera* depthPassCamera_ = nullptr;
    mvVector4 background_ {0.0f, 0.0f, 0.0f, 1.0f};

    // The meshes of the pass being drawn, kept between passes so that
    // drawing allocates nothing once it has grown.
    struct DrawItem {
        int sortKey;
        unsigned order; // position among the nodes: equal keys keep it
        mvMesh* mesh;
    };
    std::vector<DrawItem> drawList_;
};

} // namespace Murvane_nsp
