// Component and Behaviour: the units of game behaviour attached to a GameObject, with the engine's
// hooks, routines and timed calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/script/Routine.h"

namespace ph {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    static const ClassInfo& StaticClass();
    virtual const ClassInfo& classInfo() const { return StaticClass(); }
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Plain components are always enabled; Behaviour adds the switch.
    bool enabled() const { return enabled_; }
    // Enabled and on an object active in the hierarchy (its OnEnable has run, OnDisable not).
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroyPending() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;

    // Routines. Refused (empty handle, logged warning) while the object is inactive.
    CoroutineHandle StartCoroutine(Routine routine);
    CoroutineHandle StartCoroutine(std::string_view name, Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopCoroutine(std::string_view name);  // every instance started under that name
    void StopAllCoroutines();
    bool IsRunning(CoroutineHandle handle) const;

    // Timed calls of methods registered on this component's class, by name, after `delay` scaled
    // seconds (0: on a later frame). Unknown names are logged and ignored.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // The hooks its class overrides (HookBits): the others are never called on it.
    uint32_t hooks() const { return hooks_; }

    // Engine hooks; override the ones a behaviour needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnMouseDown() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

  protected:
    Component() = default;
    void setEnabledFlag(bool enabled);

  private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

    GameObject* gameObject_ = nullptr;
    uint64_t serial_ = 0;  // creation order across the world
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable not since
    bool destroyPending_ = false;
    uint32_t hooks_ = kHookAll;         // its class's HookBits, set when the world takes it
    std::vector<uint32_t> routines_;    // scheduler slots of running routines
    std::vector<uint32_t> timedCalls_;  // scheduler slots of pending timed calls
};

// The hooks `T` (or a base between it and Component) overrides: a member pointer to a hook
// it does not override still has Component's type.
template <class T>
constexpr uint32_t HooksOf() {
    uint32_t hooks = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        hooks |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        hooks |= kHookTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        hooks |= kHookTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        hooks |= kHookTriggerExit;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        hooks |= kHookCollisionEnter;
    return hooks;
}

class Behaviour : public Component {
    PH_COMPONENT(Behaviour, Component)
  public:
    void setEnabled(bool enabled) { setEnabledFlag(enabled); }
};

}  // namespace ph
