// The diagnostic search by tag or by layer.
#include "game/core/DebugFindObjectWithTag.h"

#include "engine/core/Log.h"

// Collects scene objects into a list by tag or by layer, as searchTagOrLayer selects, each time
// SearchGOB is called.
PH_DEFINE_COMPONENT(DebugFindObjectWithTag) {
    c.field("searchTagOrLayer", &DebugFindObjectWithTag::searchTagOrLayer)
        .field("layer", &DebugFindObjectWithTag::layer)
        .field("allObjects", &DebugFindObjectWithTag::allObjects)
        .field("_myTag", &DebugFindObjectWithTag::_myTag)
        .method("SearchGOB", &DebugFindObjectWithTag::SearchGOB);
}

void DebugFindObjectWithTag::SearchGOB() {
    // Emptied before either branch, so a search without hits leaves an empty list, not the
    // previous result.
    allObjects.clear();
    ph::World& world = gameObject().world();
    if (!searchTagOrLayer) {
        for (ph::GameObject* found : world.FindGameObjectsWithTag(_myTag))
            allObjects.emplace_back(found);
        return;
    }
    for (const auto& object : world.allObjects()) {
        // The layer search walks the world's whole object list, so empty entries, inactive objects
        // and those about to be destroyed are sorted out here.
        if (!object || !object->activeInHierarchy() || object->isDestroyPending()) continue;
        if (object->layer() != layer) continue;
        allObjects.emplace_back(object.get());
        ph::Log::Error(std::to_string(layer) + ":" + std::to_string(layer));
    }
}
