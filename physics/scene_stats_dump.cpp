// The statistics dump: a three-line header per scene, then one line per entry.
#include "physics/scene_stats_dump.h"

#include "engine/trace_mgr.h"

#include <string>

namespace physics {

bool dumpPhysXSceneStats(const PhysicsWorld& world)
{
    if (!world.sdk)
        return false;
    auto& trace = *Murvane_nsp::mvTraceMgr::getInstance();
    const std::string stars(70, '*');
    // Missing slots and slots without a scene are skipped without a header, so the printed number
    // is the slot index and may have gaps.
    for (size_t i = 0; i < world.sceneSlots.size(); ++i) {
        const NxScene* scene = world.sceneSlots[i] ? world.sceneSlots[i]->scene : nullptr;
        if (!scene)
            continue;
        trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "%s", stars.c_str());
        trace.logTrace(
            Murvane_nsp::MV_TRACE_INFO, "***************************************[ Stats of PhysX scene %d: ]***", static_cast<int>(i));
        trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "%s", stars.c_str());
        const NxSceneStats2* stats = scene->getStats2();
        // A scene without statistics still gets its header and a one-line note, and the loop moves
        // on to the next scene.
        if (!stats) {
            trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "- no stats available!");
            continue;
        }
        for (NxU32 entry = 0; entry < stats->numStats; ++entry)
            trace.logTrace(Murvane_nsp::MV_TRACE_INFO, "- %s:  %d", stats->stats[entry].name, stats->stats[entry].curValue);
    }
    return true;
}

} // namespace physics
