// Component class records and the name registry.
#include "engine/core/ClassInfo.h"

#include <map>

#include "engine/core/Component.h"

namespace ph {

// Answers look-ups on component classes by name. The registry's table leads from a class name to
// its ClassInfo record, and the record then finds a method or field by walking the base_ links
// from itself to the root. The pointers handed out refer into the records' own containers, so they
// hold only while the record lives and its fields stay unchanged.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::String:
            return "string";
        case FieldKind::Vec3:
            return "vector3";
        case FieldKind::Color:
            return "color";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::ObjectRef:
            return "object reference";
        case FieldKind::ComponentRef:
            return "component reference";
        case FieldKind::Template:
            return "template";
    }
    return "?";
}

std::unique_ptr<Component> ClassInfo::create() const {
    return factory_ ? factory_() : nullptr;
}

const MethodFn* ClassInfo::findMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        auto it = c->methods_.find(name);
        if (it != c->methods_.end()) return &it->second;
    }
    return nullptr;
}

const FloatMethodFn* ClassInfo::findFloatMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        auto it = c->floatMethods_.find(name);
        if (it != c->floatMethods_.end()) return &it->second;
    }
    return nullptr;
}

const FieldInfo* ClassInfo::findField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const FieldInfo& f : c->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

// Gathers the chain from derived to root, then walks it backwards: for B derived from A the chain
// is [B, A], and A's fields come out first. A field name declared in both appears twice.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base_) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields_) out.push_back(&f);
    return out;
}

namespace {
// A function-local static is built on first use, which matters because PH_DEFINE_COMPONENT
// registers classes from static initialisers in many source files.
std::map<std::string, const ClassInfo*, std::less<>>& Table() {
    static std::map<std::string, const ClassInfo*, std::less<>> table;
    return table;
}
}  // namespace

// Stores the address, not a copy, so the record must outlive the table's use; a repeated name
// replaces the earlier entry.
void ClassRegistry::add(const ClassInfo& info) {
    Table()[info.name()] = &info;
}

const ClassInfo* ClassRegistry::find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : Table()) out.push_back(info);
    return out;
}

}  // namespace ph
