// The component class registry: each component class declares once its name, base, fields (name
// and type; a field's default is its member's initialiser) and the methods callable by name (timed
// calls, SendMessage, data-bound buttons).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ph {

class Component;
class GameObject;
class ClassInfo;

// A field that names a template (an object file under content/templates) to instantiate.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    Template
};
const char* FieldKindName(FieldKind kind);

// One data-filled field of a component class, type-erased. Scalar fields expose their storage
// through `scalar`; list fields (std::vector<E>) through size/resize/at.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isList = false;
    const ClassInfo* refClass = nullptr;      // ComponentRef: the referenced component class
    std::vector<std::string> enumNames;       // Enum: names by value (optional)
    std::function<void*(Component&)> scalar;  // address of the member (or of the list itself)
    std::function<size_t(Component&)> size;
    std::function<void(Component&, size_t)> resize;
    std::function<void*(Component&, size_t)> at;
    // ObjectRef/ComponentRef: stores a target id into a Ref slot (`scalar` or `at(i)`).
    std::function<void(void* slot, ObjectId target)> assignRef;
    // ObjectRef/ComponentRef: the target id held in a Ref slot.
    std::function<ObjectId(const void* slot)> readRef;
};

using MethodFn = std::function<void(Component&)>;
// A callable method with one number argument (a delay, a speed), as data bindings pass it.
using FloatMethodFn = std::function<void(Component&, float)>;

// Lets string-keyed maps be searched with a string_view.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The per-frame and physics hooks a class overrides (ClassInfo::hooks): the frame and the trigger
// delivery skip the components whose class leaves a hook empty. Classes declared without
// PH_DEFINE_COMPONENT count as overriding them all.
enum HookBit : uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookAll = ~0u
};

class ClassInfo {
  public:
    ClassInfo(std::string name, const ClassInfo* base) : name_(std::move(name)), base_(base) {}

    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    bool isA(const ClassInfo& other) const {
        for (const ClassInfo* c = this; c; c = c->base_)
            if (c == &other) return true;
        return false;
    }
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const;

    // Searches this class, then its bases: the most derived declaration wins.
    const MethodFn* findMethod(std::string_view name) const;
    const FloatMethodFn* findFloatMethod(std::string_view name) const;
    const FieldInfo* findField(std::string_view name) const;
    // All fields, base class fields first, in declaration order.
    std::vector<const FieldInfo*> allFields() const;

    uint32_t hooks() const { return hooks_; }

    // Filled once by the class's declaration.
    std::function<std::unique_ptr<Component>()> factory_;
    uint32_t hooks_ = kHookAll;
    std::vector<FieldInfo> fields_;
    std::unordered_map<std::string, MethodFn, StringHash, std::equal_to<>> methods_;
    std::unordered_map<std::string, FloatMethodFn, StringHash, std::equal_to<>> floatMethods_;

  private:
    std::string name_;
    const ClassInfo* base_;
};

// Name -> class, for data loading.
class ClassRegistry {
  public:
    static void add(const ClassInfo& info);
    static const ClassInfo* find(std::string_view name);
    static std::vector<const ClassInfo*> all();
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class E>
void SetKind(FieldInfo& f) {
    if constexpr (std::is_same_v<E, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<E>) {
        static_assert(sizeof(E) == sizeof(int), "enum fields are int-sized");
        f.kind = FieldKind::Enum;
    } else if constexpr (std::is_same_v<E, int>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<E, float>) {
        f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<E, std::string>) {
        f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<E, Vec3>) {
        f.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<E, Color>) {
        f.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<E, TemplateRef>) {
        f.kind = FieldKind::Template;
    } else if constexpr (IsRef<E>::value) {
        using Target = typename IsRef<E>::Target;
        f.assignRef = [](void* slot, ObjectId target) {
            *static_cast<E*>(slot) = E::fromId(target);
        };
        f.readRef = [](const void* slot) { return static_cast<const E*>(slot)->id(); };
        if constexpr (std::is_same_v<Target, GameObject>) {
            f.kind = FieldKind::ObjectRef;
        } else {
            f.kind = FieldKind::ComponentRef;
            f.refClass = &Target::StaticClass();
        }
    } else {
        static_assert(sizeof(E) == 0, "unsupported field type");
    }
}
}  // namespace detail

// Handed to a class's declaration block: `c.field("speed", &Mover::speed)`.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A field's default is the member's own initialiser: components are made default-constructed
    // (ClassInfo::create), so the registration names the field and never repeats its value.
    template <class M>
    ClassBuilder& field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        if constexpr (detail::IsVector<M>::value) {
            using E = typename detail::IsVector<M>::Element;
            detail::SetKind<E>(f);
            f.isList = true;
            f.size = [member](Component& c) { return (static_cast<T&>(c).*member).size(); };
            f.resize = [member](Component& c, size_t n) { (static_cast<T&>(c).*member).resize(n); };
            f.at = [member](Component& c, size_t i) -> void* {
                return &(static_cast<T&>(c).*member)[i];
            };
        } else {
            detail::SetKind<M>(f);
        }
        f.scalar = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // Enum field whose data may name the value (`"Idle"`) as well as give its number; `names` is
    // the enumeration's own table. On an int member (an item kind kept as a number, -1 for
    // none) the data may name a value of the table or give any number.
    template <class M>
    ClassBuilder& enumField(const char* name, M T::*member, std::vector<std::string> names) {
        field(name, member);
        info_.fields_.back().enumNames = std::move(names);
        return *this;
    }

    ClassBuilder& method(const char* name, void (T::*fn)()) {
        info_.methods_[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    ClassBuilder& method(const char* name, void (T::*fn)(float)) {
        info_.floatMethods_[name] = [fn](Component& c, float v) { (static_cast<T&>(c).*fn)(v); };
        return *this;
    }

  private:
    ClassInfo& info_;
};

template <class T>
ClassInfo MakeClassInfo(const char* name, const ClassInfo* base,
                        void (*describe)(ClassBuilder<T>&)) {
    ClassInfo info(name, base);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    }
    ClassBuilder<T> builder(info);
    if (describe) describe(builder);
    return info;
}

}  // namespace ph

// In a component class body: declares its class record. `Base` is the direct base class.
#define PH_COMPONENT(Class, Base)                       \
  public:                                               \
    using Super = Base;                                 \
    static const ::ph::ClassInfo& StaticClass();        \
    const ::ph::ClassInfo& classInfo() const override { \
        return StaticClass();                           \
    }                                                   \
                                                        \
  private:

// In the class's source file, in its namespace, followed by the declaration block that lists
// fields and methods through `c`: PH_DEFINE_COMPONENT(Mover) { c.field("speed", &Mover::speed); }
// The record exists before its fields are declared, so two classes may reference each other
// (A has a Ref<B>, B a Ref<A>): the inner look-up gets the record still being described.
#define PH_DEFINE_COMPONENT(Class)                                              \
    static void PhDescribe_##Class(::ph::ClassBuilder<Class>& c);               \
    const ::ph::ClassInfo& Class::StaticClass() {                               \
        static ::ph::ClassInfo info =                                           \
            ::ph::MakeClassInfo<Class>(#Class, &Super::StaticClass(), nullptr); \
        static bool described = false;                                          \
        if (!described) {                                                       \
            described = true;                                                   \
            info.hooks_ = ::ph::HooksOf<Class>();                               \
            ::ph::ClassBuilder<Class> builder(info);                            \
            PhDescribe_##Class(builder);                                        \
        }                                                                       \
        return info;                                                            \
    }                                                                           \
    [[maybe_unused]] static const bool kPhRegistered_##Class =                  \
        (::ph::ClassRegistry::add(Class::StaticClass()), true);                 \
    static void PhDescribe_##Class([[maybe_unused]] ::ph::ClassBuilder<Class>& c)
