// mvMaterialMgr.
#include "engine/material_mgr.h"

#include "engine/types.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace Murvane_nsp {

mvMaterialMgr* mvMaterialMgr::getInstance()
{
    static mvMaterialMgr instance;
    return &instance;
}

mvMaterial* mvMaterialMgr::createMaterial(const char* name)
{
    // A null name is stored as the empty string, so a later null or "" name counts as a duplicate
    // and gets null.
    std::string key = name ? name : "";
    if (list_.find(key))
        return nullptr;
    return list_.add(std::make_unique<mvMaterial>(key));
}

void mvMaterialMgr::classifyMaterials()
{
    std::vector<std::size_t> order(list_.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [this](std::size_t i) {
        const mvMaterial* m = list_.at(i);
        // Materials are ordered by main shader, then ambient shader, then first texture. The list
        // index comes last to break ties, so equal materials keep their list order.
        return std::make_tuple(m->getGpuShader(MV_SHADER_MAIN), m->getGpuShader(MV_SHADER_AMBIENT), m->getTexture(0), i);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    // The ranks are 0..n-1, so every material gets a distinct sort key; for example, three
    // materials where only #0 and #2 share shaders and texture get keys that put #0 and #2 next to
    // each other.
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        list_.at(order[rank])->setSortKey(static_cast<int>(rank));
}

} // namespace Murvane_nsp
