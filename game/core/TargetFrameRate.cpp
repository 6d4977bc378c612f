// Frame-rate setting and the tag/layer diagnostic.
#include "game/core/TargetFrameRate.h"

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"

PH_DEFINE_COMPONENT(TargetFrameRate) {}

void TargetFrameRate::Awake() {
    ph::AppInfo::targetFrameRate = 60;
}

PH_DEFINE_COMPONENT(DebugFindObjectWithTag) {
    c.field("searchTagOrLayer", &DebugFindObjectWithTag::searchTagOrLayer, false)
        .field("layer", &DebugFindObjectWithTag::layer, 0)
        .field("allObjects", &DebugFindObjectWithTag::allObjects)
        .field("_myTag", &DebugFindObjectWithTag::_myTag)
        .method("SearchGOB", &DebugFindObjectWithTag::SearchGOB);
}

void DebugFindObjectWithTag::SearchGOB() {
    allObjects.clear();
    ph::World& world = gameObject().world();
    if (searchTagOrLayer) {
        for (auto& g : world.allObjects()) {
            if (!g->activeInHierarchy() || g->isDestroyPending() || g->layer() != layer) continue;
            allObjects.emplace_back(g.get());
            ph::Log::Error(std::to_string(layer) + ":" + std::to_string(g->layer()));
        }
    } else {
        for (ph::GameObject* g : world.FindGameObjectsWithTag(_myTag)) allObjects.emplace_back(g);
    }
}
