// Component lifecycle switches, routines and timed calls.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

// Forwards a component's calls to the GameObject that holds it, and through that object's world to
// the scheduler for routines and timed calls. Apart from StaticClass and the destructor, these
// methods dereference gameObject_ unchecked, so they may run only once AddComponent has set it,
// not in a constructor. The one piece of state changed here is the enabled flag, whose switch also
// wakes the component or runs its OnDisable.
const ClassInfo& Component::StaticClass() {
    static const ClassInfo info("Component", nullptr);
    return info;
}

PH_DEFINE_COMPONENT(Behaviour) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

// The flag changes before any hook runs, so a hook that sets the same value again returns at the
// first line.
void Component::setEnabledFlag(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World& world = gameObject_->world();
    if (enabled) {
        // While buildDepth_ is nonzero only the flag is recorded and no wake happens here.
        if (world.buildDepth_ == 0) world.wake(*this);
    } else if (live_) {
        // Cleared before the hook so isActiveAndEnabled() is already false inside OnDisable. A
        // component that was not live gets no OnDisable.
        live_ = false;
        world.callHook(*this, "OnDisable", [this] { OnDisable(); });
    }
}

CoroutineHandle Component::StartCoroutine(Routine routine) {
    return gameObject_->world().scheduler().start(*this, {}, std::move(routine));
}
CoroutineHandle Component::StartCoroutine(std::string_view name, Routine routine) {
    return gameObject_->world().scheduler().start(*this, name, std::move(routine));
}
void Component::StopCoroutine(CoroutineHandle handle) {
    gameObject_->world().scheduler().stop(handle);
}
void Component::StopCoroutine(std::string_view name) {
    gameObject_->world().scheduler().stopByName(*this, name);
}
void Component::StopAllCoroutines() {
    gameObject_->world().scheduler().stopAll(*this);
}
bool Component::IsRunning(CoroutineHandle handle) const {
    return gameObject_->world().scheduler().isRunning(handle);
}

void Component::Invoke(std::string_view method, float delay) {
    gameObject_->world().scheduler().invoke(*this, method, delay);
}
void Component::CancelInvoke() {
    gameObject_->world().scheduler().cancelInvoke(*this);
}
void Component::CancelInvoke(std::string_view method) {
    gameObject_->world().scheduler().cancelInvoke(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return gameObject_->world().scheduler().isInvoking(*this, method);
}
bool Component::IsInvoking() const {
    return gameObject_->world().scheduler().isInvoking(*this);
}

}  // namespace ph
