// The content loader's builder: a parsed scene or template copy made into objects and components
// of a world, its references resolved once everything is built.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/internal/ContentDesc.h"

namespace ph {

using namespace content;

// ---------------------------------------------------------------- building

namespace {

struct PendingRef {
    ObjectId component;
    const FieldInfo* field;
    size_t index;
    bool isList;
    std::string target;
    std::string where;  // "file: path: field" for messages
};

struct BuildContext {
    std::map<std::string, GameObject*> paths;
    std::vector<PendingRef> refs;
    std::string file;
    World* world = nullptr;  // resolves "/Root/Child" references against the loaded scenes
};

// "/Root/Child": an object of the loaded scenes (inactive ones too), for a template copy that
// points at the scene it is built into.
GameObject* SceneObject(World& world, std::string_view path) {
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : world.rootObjects()) {
        if (root->isDestroyPending() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void SetElement(Component& c, const FieldInfo& f, void* slot, size_t index, const json& v,
                const std::string& where, BuildContext& ctx) {
    switch (f.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(slot) = v.get<bool>();
            break;
        case FieldKind::Int:
            *static_cast<int*>(slot) = ReadInt(v).value_or(0);
            break;
        case FieldKind::Float:
            *static_cast<float*>(slot) = JsonFloat(v).value_or(0.0f);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(slot) = v.get<std::string>();
            break;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(slot) = *ReadVec3(v);
            break;
        case FieldKind::Color:
            *static_cast<Color*>(slot) = *ReadColor(v);
            break;
        case FieldKind::Enum: {
            int value = ReadEnum(f, v).value_or(0);
            std::memcpy(slot, &value, sizeof value);
            break;
        }
        case FieldKind::Template:
            *static_cast<TemplateRef*>(slot) =
                TemplateRef{v.is_string() ? v.get<std::string>() : std::string()};
            break;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (v.is_null()) {
                f.assignRef(slot, {});
            } else {
                ctx.refs.push_back(
                    {c.id(), &f, index, f.isList, v["ref"].get<std::string>(), where});
            }
            break;
    }
}

void ApplySetting(Component& c, const FieldSetting& s, const std::string& path, BuildContext& ctx) {
    const FieldInfo& f = *s.field;
    std::string where = ctx.file + ": " + path + ": " + s.label;
    if (f.isList) {
        f.resize(c, s.value.size());
        for (size_t i = 0; i < s.value.size(); ++i)
            SetElement(c, f, f.at(c, i), i, s.value[i], where, ctx);
    } else {
        SetElement(c, f, f.scalar(c), 0, s.value, where, ctx);
    }
}

void ResolveRefs(BuildContext& ctx) {
    for (const PendingRef& r : ctx.refs) {
        auto* c = static_cast<Component*>(ObjectRegistry::get(r.component));
        if (!c) continue;
        void* slot = r.isList ? r.field->at(*c, r.index) : r.field->scalar(*c);
        GameObject* found = nullptr;
        if (!r.target.empty() && r.target[0] == '/') {
            found = ctx.world ? SceneObject(*ctx.world, r.target) : nullptr;
            if (!found) {
                Log::Error(r.where + ": dangling reference: no object '" + r.target +
                           "' in the loaded scene");
                continue;
            }
        } else if (auto it = ctx.paths.find(r.target); it != ctx.paths.end()) {
            found = it->second;
        } else {
            Log::Error(r.where + ": dangling reference: no object '" + r.target + "'");
            continue;
        }
        if (r.field->kind == FieldKind::ObjectRef) {
            r.field->assignRef(slot, found->id());
        } else if (Component* target = found->GetComponent(*r.field->refClass)) {
            r.field->assignRef(slot, target->id());
        } else {
            Log::Error(r.where + ": dangling reference: '" + r.target + "' has no " +
                       r.field->refClass->name() + " component");
        }
    }
    ctx.refs.clear();
}

void RegisterTree(GameObject& g, const std::string& path, BuildContext& ctx) {
    ctx.paths.emplace(path, &g);
    for (Transform* child : g.transform().children())
        RegisterTree(child->gameObject(), path + "/" + child->gameObject().name(), ctx);
}

}  // namespace

class ContentBuilder {
  public:
    ContentBuilder(const ContentLibrary& lib,
                   const std::map<std::string, std::unique_ptr<ContentLibrary::FileDesc>,
                                  std::less<>>& templates)
        : lib_(lib), templates_(templates) {}

    GameObject* object(World& w, const ObjectDesc& d, GameObject* parent, BuildContext& ctx,
                       int depth) {
        if (d.templateName.empty() && built_++ >= kMaxBuiltObjects) {
            if (built_ == kMaxBuiltObjects + 1)
                Log::Error(ctx.file + ": " + d.path + ": building stopped after " +
                           std::to_string(kMaxBuiltObjects) + " objects");
            return nullptr;
        }
        GameObject* go = nullptr;
        if (!d.templateName.empty()) {
            go = templateCopy(w, d.templateName, parent, &d, depth + 1);
            if (!go) return nullptr;
            RegisterTree(*go, d.path, ctx);
            for (auto& [cls, settings] : d.overrides) {
                Component* c = go->GetComponent(*cls);
                if (!c) {
                    Log::Error(ctx.file + ": " + d.path + ": overrides." + cls->name() +
                               ": the template has no such component");
                    continue;
                }
                for (auto& s : settings) ApplySetting(*c, s, d.path, ctx);
            }
        } else {
            go = w.CreateGameObject(d.name, parent, d.active.value_or(true));
            if (d.tag) go->setTag(*d.tag);
            if (d.layer) go->setLayer(*d.layer);
            Transform& t = go->transform();
            if (d.position) t.setLocalPosition(*d.position);
            if (d.rotation) t.setLocalEulerAngles(*d.rotation);
            if (d.scale) t.setLocalScale(*d.scale);
            ctx.paths.emplace(d.path, go);
        }
        for (const ComponentDesc& cd : d.components) {
            Component* c = go->AddComponent(*cd.cls);
            if (!c) continue;
            if (!cd.enabled) static_cast<Behaviour*>(c)->setEnabled(false);
            for (auto& s : cd.fields) ApplySetting(*c, s, d.path, ctx);
        }
        for (const ObjectDesc& child : d.children) object(w, child, go, ctx, depth);
        return go;
    }

    // Builds a template; `instance` (optional) renames and re-poses the copy's root.
    GameObject* templateCopy(World& w, const std::string& name, GameObject* parent,
                             const ObjectDesc* instance, int depth) {
        auto it = templates_.find(name);
        if (it == templates_.end() || it->second->objects.empty()) {
            Log::Error("Instantiate: unknown template '" + name + "'");
            return nullptr;
        }
        if (depth > kMaxTemplateNesting) {
            Log::Error("Instantiate: template '" + name + "' nests too deeply");
            return nullptr;
        }
        // Checked content holds no cycle; content added without a check may.
        if (std::find(copying_.begin(), copying_.end(), name) != copying_.end()) {
            Log::Error("Instantiate: template '" + name + "' contains an instance of itself");
            return nullptr;
        }
        const ContentLibrary::FileDesc& file = *it->second;
        ObjectDesc root = file.objects[0];
        if (instance) {
            root.name = instance->name;
            if (instance->tag) root.tag = instance->tag;
            if (instance->layer) root.layer = instance->layer;
            if (instance->active) root.active = instance->active;
            if (instance->position) root.position = instance->position;
            if (instance->rotation) root.rotation = instance->rotation;
            if (instance->scale) root.scale = instance->scale;
        }
        BuildContext ctx;
        ctx.file = file.file;
        ctx.world = &w;
        // Paths inside the template stay those of its file, whatever the copy is called.
        const std::string& filePath = file.objects[0].path;
        copying_.push_back(name);
        GameObject* go = objectWithPath(w, root, filePath, parent, ctx, depth);
        copying_.pop_back();
        ResolveRefs(ctx);
        return go;
    }

  private:
    GameObject* objectWithPath(World& w, ObjectDesc& root, const std::string& path,
                               GameObject* parent, BuildContext& ctx, int depth) {
        root.path = path;
        return object(w, root, parent, ctx, depth);
    }

    [[maybe_unused]] const ContentLibrary& lib_;
    const std::map<std::string, std::unique_ptr<ContentLibrary::FileDesc>, std::less<>>& templates_;
    std::vector<std::string> copying_;  // the templates being copied, outermost first
    size_t built_ = 0;                  // objects made by this build, template roots included
};

bool ContentLibrary::buildScene(World& world, const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Log::Error("Scene '" + name + "' has no content");
        return false;
    }
    ContentBuilder builder(*this, templates_);
    BuildContext ctx;
    ctx.file = it->second->file;
    world.beginBuild();
    for (const ObjectDesc& d : it->second->objects) builder.object(world, d, nullptr, ctx, 0);
    ResolveRefs(ctx);
    world.endBuild();
    return true;
}

GameObject* ContentLibrary::instantiate(World& world, const TemplateRef& tmpl, GameObject* parent) {
    ContentBuilder builder(*this, templates_);
    world.beginBuild();
    GameObject* go = builder.templateCopy(world, tmpl.name, parent, nullptr, 0);
    world.endBuild();
    return go;
}

}  // namespace ph
