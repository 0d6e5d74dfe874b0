// mvHud: a screen-space quad in pixel units with the origin at the window
// centre (x right, y up); its position is its centre. Vertices 0 and 1 are
// the lower edge (left, right), 2 and 3 the upper edge (left, right).
#pragma once

#include "engine/mesh.h"

namespace Murvane_nsp {

class mvHud : public mvMesh {
public:
    explicit mvHud(const std::string& name);

    void create(float width, float height);
    // Draws the quad over the current viewport with its material's main
    // shader (or its vertex colour alone), whatever the scene's camera is.
    void render(float seconds);
};

} // namespace Murvane_nsp
