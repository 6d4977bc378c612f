// GameObject and Transform.
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

// Keeps the scene graph's poses, parent links and active flags, and finds, adds and messages
// components on its objects. A Transform stores only its local pose; world values are composed
// through parent_ up to the root on each request, and world setters convert back into the parent's
// space before using the local setters. Changes that concern the rest of the world, such as a new
// tag, parent, active flag or component, are stored on the object first and then reported to
// World, which reads the updated state.
void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string from = std::move(tag_);
    tag_ = std::move(tag);
    world_->retag(*this, from);
}

// ---------------------------------------------------------------- Transform

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
}
// Normalising on each write keeps repeated products, as in Rotate, from drifting away from unit
// length.
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    ++version_;
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
}

// Recurses through the parent's TransformPoint, which asks for the parent's own world pose in
// turn. Nothing is cached, so the cost grows with depth.
Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves. With position (10,0,0), no rotation and scale 2, local (1,0,0)
// becomes (12,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse order: x 12 becomes (12 - 10) / 2 = 1. An axis whose scale is
// practically zero yields 0 instead of an infinity.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Since rotation() is parent * local, the local part for a wanted q is inverse(parent) * q.
void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

// In Self space delta is rotated but not scaled, so a delta of length 2 moves 2 world units even
// on an object scaled by 5.
void Transform::Translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

// Multiplying r on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vec3 e, Space space) {
    Quat r = Quat::Euler(e);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 dir = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::LookRotation(dir, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself; SetParent relies on this to refuse making an object its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Takes one name per pass: "Arm/Hand" first matches the child "Arm", then "Hand" below it. The
// first sibling with a matching name is taken without backtracking, so a second "Arm" is not tried
// if the first lacks a "Hand". An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner_->name() == part && !c->owner_->isDestroyPending()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + owner_->name() + "' under its own descendant '" +
                   parent->owner_->name() + "'");
        return;
    }
    // The world pose is composed through parent_, so it must be read before the links change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // World scale 6 under a parent of scale 2 gives local scale 3. Where the parent's scale is
        // practically zero, the world value is kept as the local one.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Needed even when the local pose is untouched, because the new parent alone can change the
    // world pose.
    ++version_;
    // Activity also depends on the ancestors, so a new parent can switch this subtree on or off.
    owner_->world().refreshActive(*owner_);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Traced before the refresh, so this line precedes whatever the hooks trace.
    world_->trace().event("active").str("object", name_).boolean("active", active);
    world_->refreshActive(*this);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.creatable()) {
        Log::Error("Cannot add component '" + cls.name() + "': the class is abstract");
        return nullptr;
    }
    std::unique_ptr<Component> owned = cls.create();
    Component* c = owned.get();
    // The owner is set and the component stored before it is registered and woken, so its hooks
    // can already use gameObject() and find it with GetComponent.
    c->gameObject_ = this;
    components_.push_back(std::move(owned));
    world_->registerComponent(c);
    // A component added to an object awaiting destruction shares that mark, which hides it from
    // the lookups.
    if (destroyPending_) c->destroyPending_ = true;
    if (world_->buildDepth_ == 0) world_->wake(*c);
    return c;
}

Component* GameObject::GetComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (!c->destroyPending_ && c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInParent(const ClassInfo& cls) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        // Skips the object but keeps climbing, since an inactive object may still have active
        // ancestors.
        if (!g.activeInHierarchy_ || g.destroyPending_) continue;
        if (Component* c = g.GetComponent(cls)) return c;
    }
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const {
    // Cuts off the whole branch, not just this object.
    if (destroyPending_ || (!includeInactive && !activeInHierarchy_)) return nullptr;
    if (Component* c = GetComponent(cls)) return c;
    for (Transform* child : transform_.children())
        if (Component* c = child->gameObject().GetComponentInChildren(cls, includeInactive))
            return c;
    return nullptr;
}

std::vector<Component*> GameObject::GetComponentsInChildren(const ClassInfo& cls,
                                                            bool includeInactive) const {
    std::vector<Component*> out;
    // A lambda cannot name itself, so it receives itself as `self` to recurse. Order and pruning
    // match GetComponentInChildren.
    auto visit = [&](auto& self, const GameObject& g) -> void {
        if (g.destroyPending_ || (!includeInactive && !g.activeInHierarchy_)) return;
        for (auto& c : g.components_)
            if (!c->destroyPending_ && c->classInfo().isA(cls)) out.push_back(c.get());
        for (Transform* child : g.transform_.children()) self(self, child->gameObject());
    };
    visit(visit, *this);
    return out;
}

namespace {
// Calls `call` on every component of `object` whose class registers `method` (looked up by
// `find`); components added or removed by a handler are not visited.
template <class Find, class Call>
bool SendToComponents(const std::vector<std::unique_ptr<Component>>& components, Find find,
                      Call call) {
    bool handled = false;
    // Handlers may add or destroy components, which would invalidate an iterator over the vector.
    // Ids are collected first and resolved one by one, and one that no longer resolves is skipped.
    std::vector<ObjectId> ids;
    for (auto& c : components) ids.push_back(c->id());
    for (ObjectId id : ids) {
        auto* c = static_cast<Component*>(ObjectRegistry::get(id));
        if (!c) continue;
        if (const auto* fn = find(c->classInfo())) {
            handled = true;
            call(*fn, *c);
        }
    }
    return handled;
}
}  // namespace

void GameObject::SendMessage(std::string_view method) {
    const bool handled = SendToComponents(
        components_, [&](const ClassInfo& cls) { return cls.findMethod(method); },
        [](const MethodFn& fn, Component& c) { fn(c); });
    if (!handled)
        Log::Error("SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'");
}

// Looks only among the methods registered with a float parameter.
void GameObject::SendMessage(std::string_view method, float value) {
    const bool handled = SendToComponents(
        components_, [&](const ClassInfo& cls) { return cls.findFloatMethod(method); },
        [value](const FloatMethodFn& fn, Component& c) { fn(c, value); });
    if (!handled)
        Log::Error("SendMessage " + std::string(method) + "(" + std::to_string(value) +
                   ") has no receiver on '" + name_ + "'");
}

}  // namespace ph
