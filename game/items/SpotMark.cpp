// The ground marks of the prank spots.
#include "game/items/SpotMark.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/pranks/MessReactions.h"
#include "game/pranks/ToolSpots.h"

// Start fits the mark to the trigger volume of its parent, the spot, and Update then asks every
// frame whether that spot has been used. The first yes sets the flag and switches the mark's
// object off. The spot never notifies the mark; everything is read from the spot's components.
PH_DEFINE_COMPONENT(SpotMark) {
    c.field("used", &SpotMark::used);
}

namespace {

// The Plane primitive's side (m): the mark's scale stretches it over the footprint.
constexpr float kPlaneSide = 10;

// A reference that is unset or whose object is gone counts as not active.
bool Active(const ph::Ref<ph::GameObject>& object) {
    const ph::GameObject* o = object.get();
    return o && o->activeSelf();
}

}  // namespace

// A disabled box is returned too; SpotUsed depends on that to notice a volume that was switched
// off.
const ph::BoxCollider* SpotMark::SpotVolume(const ph::GameObject& spot) {
    for (const ph::BoxCollider* box : spot.GetComponents<ph::BoxCollider>())
        if (box->isTrigger) return box;
    return nullptr;
}

bool SpotMark::SpotUsed(const ph::GameObject& spot) {
    // A placement switches the spot's volume off; the spots that keep it say so otherwise.
    const ph::BoxCollider* volume = SpotVolume(spot);
    if (volume && !volume->enabled()) return true;
    if (const auto* bottle = spot.GetComponent<BottleMixing>(); bottle && bottle->mixed)
        return true;
    if (const auto* floor = spot.GetComponent<VandalizeFloor>(); floor && Active(floor->vandelize))
        return true;
    if (const auto* wash = spot.GetComponent<WashClothes>();
        wash && (Active(wash->DirtyCloth) || Active(wash->CleanCloth)))
        return true;
    return false;
}

void SpotMark::Start() {
    const ph::Transform* parent = transform().parent();
    const ph::BoxCollider* volume = parent ? SpotVolume(parent->gameObject()) : nullptr;
    if (!volume) {
        ph::Log::Warning("SpotMark " + gameObject().path() + ": its parent has no trigger volume");
        return;
    }
    // The volume's floor is its centre less half its height. Centre (0, 1, 0) and size (2, 2, 4)
    // give a height of 1 - 1 + 0.02 = 0.02 and a scale of (0.2, 1, 0.4), which stretches the 10 m
    // plane to 2 by 4 m.
    transform().setLocalPosition(
        {volume->center.x, volume->center.y - volume->size.y / 2 + kLift, volume->center.z});
    transform().setLocalScale({volume->size.x / kPlaneSide, 1, volume->size.z / kPlaneSide});
}

void SpotMark::Update() {
    const ph::Transform* parent = transform().parent();
    if (used || !parent || !SpotUsed(parent->gameObject())) return;
    used = true;
    gameObject().SetActive(false);
}
