// mvMaterialMgr: makes and owns the materials and orders them for drawing.
#pragma once

#include "engine/material.h"
#include "engine/resource_list.h"

namespace Murvane_nsp {

class mvMaterialMgr {
public:
    static mvMaterialMgr* getInstance();

    // Null when a material of that name exists already.
    mvMaterial* createMaterial(const char* name);
    mvMaterial* getMaterial(const char* name) const { return list_.find(name); }
    bool destroyMaterial(mvMaterial* material) { return list_.destroy(material); }
    void destroyAllMaterials() { list_.destroyAll(); }
    std::size_t getMaterialCount() const { return list_.size(); }
    // Gives each material a sort key so materials sharing shaders and
    // textures draw one after another (fewer state changes).
    void classifyMaterials();

private:
    mvMaterialMgr() = default;
    mvResourceList<mvMaterial> list_;
};

} // namespace Murvane_nsp
