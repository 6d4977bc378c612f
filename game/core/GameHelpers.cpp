// Small helpers many behaviours share.
#include "game/core/GameHelpers.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

// Switches objects, finds the HUD, traces pranks and gathers tagged objects for other behaviours,
// with unset references passed over quietly.
void SetActive(const ph::Ref<ph::GameObject>& object, bool active) {
    if (ph::GameObject* g = object.get()) g->SetActive(active);
}

// Prefers the registry's HUD and falls back to the HUD's own instance when the registry or its
// entry is absent. The result can still be null.
HUD* TheHud() {
    if (References* refs = References::Instance.get())
        if (HUD* hud = refs->Hud()) return hud;
    return HUD::Instance.get();
}

void TracePrankPlaced(const ph::Component& spot) {
    spot.gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", "place")
        .str("spot", spot.gameObject().name())
        .str("class", spot.classInfo().name());
}

// Shares the "prank" event with TracePrankPlaced; "op" tells them apart, and the object's name
// goes under "by" instead of "spot".
void TracePrankReaction(const ph::Component& reaction) {
    reaction.gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", "react")
        .str("by", reaction.gameObject().name())
        .str("class", reaction.classInfo().name());
}

// Wraps the hits in Ref, the form behaviours store; no hits give an empty vector.
std::vector<ph::Ref<ph::GameObject>> TaggedObjects(const ph::World& world, std::string_view tag) {
    std::vector<ph::Ref<ph::GameObject>> found;
    for (ph::GameObject* g : world.FindGameObjectsWithTag(tag)) found.emplace_back(g);
    return found;
}
