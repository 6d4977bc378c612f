// Taps on objects: the collider check (the Collider class is looked up by name, so input does
// not depend on the physics headers) and the OnMouseDown calls.
#include "engine/input/Input.h"

#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

namespace {
// Why a tap on `target` is refused, or empty when it may go ahead.
std::string TapRefusal(const GameObject& target) {
    if (!target.activeInHierarchy() || target.isDestroyPending())
        return "'" + target.path() + "' is not active";
    const ClassInfo* collider = ClassRegistry::find("Collider");
    if (!collider) return "'" + target.path() + "' has no collider to tap (no Collider class)";
    for (const auto& comp : target.components())
        if (comp->classInfo().isA(*collider) && comp->isActiveAndEnabled()) return {};
    return "'" + target.path() + "' has no enabled collider";
}

bool TapChecked(GameObject& target, std::string* error) {
    std::string refusal = TapRefusal(target);
    if (!refusal.empty()) {
        Log::Warning("Tap refused: " + refusal);
        if (error) *error = std::move(refusal);
        return false;
    }
    if (error) error->clear();
    target.world().trace().event("tap").str("object", target.name());
    std::vector<ObjectId> ids;  // OnMouseDown may add or remove components
    for (const auto& comp : target.components()) ids.push_back(comp->id());
    for (ObjectId id : ids) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
        if (!comp || comp->isDestroyPending()) continue;
        try {
            comp->OnMouseDown();
        } catch (const std::exception& e) {
            Log::Error(comp->classInfo().name() + ".OnMouseDown on '" + target.path() +
                       "' threw: " + e.what());
        } catch (...) {
            Log::Error(comp->classInfo().name() + ".OnMouseDown on '" + target.path() + "' threw");
        }
    }
    return true;
}
}  // namespace

bool Input::Tap(GameObject& target) {
    return TapChecked(target, nullptr);
}

bool Input::Tap(World& world, std::string_view objectName, std::string& error) {
    GameObject* target = world.Find(objectName);
    if (!target) {
        error = "no active object named '" + std::string(objectName) + "'";
        Log::Warning("Tap refused: " + error);
        return false;
    }
    return TapChecked(*target, &error);
}

}  // namespace ph
