/*
 * Walks the reference fields of the world's components through their class info and redirects
 * those that lead into one object tree to the matching place in another. A target is matched by
 * its path of names below the old root, which is then looked up below the new root. Both trees
 * must therefore still be in place, with their names intact, when this runs. References leading
 * elsewhere are left alone.
 */
#include "engine/core/Retarget.h"

#include <optional>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

namespace {

// The path of `g` below `root` ("" for the root itself); nothing when `g` is not in that tree.
std::optional<std::string> PathBelow(const GameObject& g, const GameObject& root) {
    // Built from the object upwards, each parent's name going in front: "Knob", then "Door/Knob".
    // The root's own name is left out.
    std::string path;
    for (const GameObject* at = &g; at;
         at = at->transform().parent() ? &at->transform().parent()->gameObject() : nullptr) {
        if (at == &root) return path;
        path = path.empty() ? at->name() : at->name() + "/" + path;
    }
    return std::nullopt;
}

}  // namespace

int RetargetReferences(World& world, const GameObject& from, GameObject& to) {
    int moved = 0;
    for (const auto& owner : world.allObjects()) {
        // These tests ask whether a path exists, not whether it has text, so the two roots, whose
        // path is "", are skipped as well. References held inside either tree stay as they are.
        if (owner->isDestroyPending() || PathBelow(*owner, from) || PathBelow(*owner, to)) continue;
        for (const auto& c : owner->components()) {
            for (const FieldInfo* f : c->classInfo().allFields()) {
                if (f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef) continue;
                const auto retarget = [&](void* slot) {
                    Object* target = ObjectRegistry::get(f->readRef(slot));
                    // A reference that is already empty stays so, without a warning.
                    if (!target) return;
                    const auto* comp = dynamic_cast<const Component*>(target);
                    const GameObject* object =
                        comp ? &comp->gameObject() : dynamic_cast<const GameObject*>(target);
                    const auto path = object ? PathBelow(*object, from) : std::nullopt;
                    if (!path) return;
                    GameObject* found = &to;
                    // An empty path means the old root itself, which maps straight to `to` without
                    // a lookup.
                    if (!path->empty()) {
                        Transform* t = to.transform().Find(*path);
                        found = t ? &t->gameObject() : nullptr;
                    }
                    Object* replacement = found;
                    if (found && f->kind == FieldKind::ComponentRef)
                        replacement = found->GetComponent(*f->refClass);
                    // Covers both failures: no object at that path, or an object there without a
                    // component of the field's class.
                    if (!replacement) {
                        const std::string where = path->empty() ? "its root" : "'" + *path + "'";
                        Log::Warning(owner->path() + ": " + c->classInfo().name() + "." + f->name +
                                     ": '" + to.name() + "' has no " +
                                     (found ? f->refClass->name() + " on " : std::string()) +
                                     where + " to take the place of '" + from.name() +
                                     (path->empty() ? "" : "/" + *path) +
                                     "'; the reference is cleared");
                        // Cleared rather than left leading into the old tree, and not counted in
                        // the result.
                        f->assignRef(slot, ObjectId{});
                        return;
                    }
                    f->assignRef(slot, replacement->id());
                    ++moved;
                };
                if (f->isList) {
                    // The size is read once, which holds because retarget only overwrites elements
                    // and never adds or removes one.
                    for (size_t i = 0, n = f->size(*c); i < n; ++i) retarget(f->at(*c, i));
                } else {
                    retarget(f->scalar(*c));
                }
            }
        }
    }
    return moved;
}

}  // namespace ph
