// Taps on objects: the collider check (the Collider class is looked up by name, so input does
// not depend on the physics headers) and the OnMouseDown calls; the pointer's axes and buttons.
#include "engine/input/Input.h"

#include <array>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UI.h"

namespace ph {

namespace {
// Why a tap on `target` is refused, or empty when it may go ahead.
std::string TapRefusal(const GameObject& target) {
    if (!target.activeInHierarchy() || target.isDestroyPending())
        return "'" + target.path() + "' is not active";
    const ClassInfo* collider = ClassRegistry::find("Collider");
    if (!collider) return "'" + target.path() + "' has no collider to tap (no Collider class)";
    // The class test uses isA, so components of classes derived from Collider count too, and one
    // enabled collider is enough. A disabled one is passed over and the search goes on to the next
    // component.
    for (const auto& comp : target.components())
        if (comp->classInfo().isA(*collider) && comp->isActiveAndEnabled()) return {};
    return "'" + target.path() + "' has no enabled collider";
}

// Shared by both Tap overloads. A refusal is logged whether or not the caller passes `error`,
// which may be null; when given, it is cleared once the tap goes ahead. The result says only that
// the tap was accepted: it is true even when a handler throws.
bool TapChecked(GameObject& target, std::string* error) {
    std::string refusal = TapRefusal(target);
    if (!refusal.empty()) {
        Log::Warning("Tap refused: " + refusal);
        if (error) *error = std::move(refusal);
        return false;
    }
    if (error) error->clear();
    // Recorded before any handler runs, so whatever the handlers trace comes after the tap that
    // caused it.
    target.world().trace().event("tap").str("object", target.name());
    std::vector<ObjectId> ids;  // OnMouseDown may add or remove components
    for (const auto& comp : target.components()) ids.push_back(comp->id());
    // Each id is looked up again just before its call, because an earlier handler may have
    // destroyed that component. Components added during the tap are not in the list and do not get
    // this call.
    for (ObjectId id : ids) {
        auto* comp = static_cast<Component*>(ObjectRegistry::get(id));
        if (!comp || comp->isDestroyPending()) continue;
        // Exceptions are caught per component, so one failing handler is logged and the remaining
        // components still receive the tap.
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

// The pointer state a front end writes into a world.
struct PointerInput final : WorldSubsystem {
    explicit PointerInput(World& /*world*/) {}
    // The transparent hash and comparison let GetAxis look up a string_view without building a
    // std::string.
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes;
    std::array<bool, 3> buttons{};
    // Stays false until the first SetMousePosition, so the initial 0, 0 is not taken for a pointer
    // in the top-left corner.
    bool hasPosition = false;
    float x = 0, y = 0;  // px, origin top-left
};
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

float Input::GetAxis(std::string_view axis) {
    World* world = World::current();
    if (!world) return 0;
    float value = 0;
    // Reading uses findSubsystem and accepts null, so a world no front end has written to simply
    // reads 0.
    if (const PointerInput* in = world->findSubsystem<PointerInput>()) {
        auto it = in->axes.find(axis);
        if (it != in->axes.end()) value = it->second;
    }
    // A stored 0 counts as unset here. With "Horizontal" at 0 and the stick at 0.5 the result is
    // 0.5; with a stored 0.2 the result is 0.2 and the stick is not consulted.
    if (value == 0 && (axis == "Horizontal" || axis == "Vertical")) {
        if (const Joystick* stick = Joystick::Find(*world, "move")) return stick->GetAxis(axis);
    }
    return value;
}

void Input::SetAxis(World& world, std::string_view axis, float value) {
    // NaN and infinity are stored as 0, so a bad motion value cannot stay in the axis and spread
    // into whatever reads it.
    world.subsystem<PointerInput>().axes[std::string(axis)] = std::isfinite(value) ? value : 0.0f;
}

bool Input::GetMouseButton(int button) {
    World* world = World::current();
    const PointerInput* in = world ? world->findSubsystem<PointerInput>() : nullptr;
    if (!in || button < 0 || button >= static_cast<int>(in->buttons.size())) return false;
    return in->buttons[static_cast<size_t>(button)];
}

void Input::SetMouseButton(World& world, int button, bool held) {
    PointerInput& in = world.subsystem<PointerInput>();
    if (button < 0 || button >= static_cast<int>(in.buttons.size())) {
        Log::Warning("Input: no pointer button " + std::to_string(button));
        return;
    }
    in.buttons[static_cast<size_t>(button)] = held;
}

void Input::SetMousePosition(World& world, float x, float y) {
    PointerInput& in = world.subsystem<PointerInput>();
    in.hasPosition = true;
    in.x = x;
    in.y = y;
}

bool Input::IsPointerOverUI() {
    World* world = World::current();
    const PointerInput* in = world ? world->findSubsystem<PointerInput>() : nullptr;
    if (!in || !in->hasPosition) return false;
    const UiSystem& ui = UI::System(*world);
    return ui.hitTest(in->x, in->y) != nullptr || ui.modalOpen();
}

}  // namespace ph
