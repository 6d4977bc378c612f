// GameObject and Transform: the scene graph's nodes, their active flags, hierarchy and pose.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ph {

class World;

enum class Space { Self, World };

// Local pose relative to the parent (position, rotation, scale) and the hierarchy links. World
// values are composed from the parents on request.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::up());

    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents; keeps the world pose unless worldPositionStays is false. Null makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by path of names ("Arm/Hand"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    size_t GetSiblingIndex() const;

    // Bumped on every pose change of this transform (not of its parents).
    uint64_t version() const { return version_; }

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    uint64_t version_ = 0;
};

class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake (first activation), OnEnable/OnDisable down the subtree at once.
    void SetActive(bool active);
    bool isDestroyPending() const { return destroyPending_; }
    uint64_t serial() const { return serial_; }
    // Path of names from the root ("House/Kitchen/Fridge").
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component; if the object is active its Awake and OnEnable run inside the call.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticClass()));
    }
    Component* AddComponent(const ClassInfo& cls);

    // Components on this object (pending destruction excluded), in the order they were added.
    Component* GetComponent(const ClassInfo& cls) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticClass()));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_ && c->classInfo().isA(T::StaticClass()))
                out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    // This object and its ancestors (active ones only), nearest first.
    Component* GetComponentInParent(const ClassInfo& cls) const;
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticClass()));
    }
    // This object and its descendants, depth first (inactive ones only when asked).
    Component* GetComponentInChildren(const ClassInfo& cls, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticClass(), includeInactive));
    }
    std::vector<Component*> GetComponentsInChildren(const ClassInfo& cls,
                                                    bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : GetComponentsInChildren(T::StaticClass(), includeInactive))
            out.push_back(static_cast<T*>(c));
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the method registered under `method` on every component of this object that has
    // one; logs an error when none has.
    void SendMessage(std::string_view method);
    // The same for methods that take one number.
    void SendMessage(std::string_view method, float value);

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
    bool dead_ = false;  // destroyed this frame, deleted at its end
    uint64_t serial_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace ph
