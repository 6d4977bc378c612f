// The content loader's builder: a parsed scene or template copy made into objects and components
// of a world, its references resolved once everything is built.
#include <algorithm>
#include <deque>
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
            *static_cast<int*>(slot) = ReadEnum(f, v).value_or(0);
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

// An override waiting for its object while a template copy is built: by path inside the copy,
// with the build context of the file that wrote it (its references are paths of that file).
struct PendingOverride {
    std::string path;
    const OverrideDesc* desc = nullptr;
    BuildContext* ctx = nullptr;
    std::string where;  // the instance's path in that file
    bool* used = nullptr;
};
using Overrides = std::vector<PendingOverride>;

void ApplyProps(ObjectProps& to, const ObjectProps& from) {
    if (from.tag) to.tag = from.tag;
    if (from.layer) to.layer = from.layer;
    if (from.active) to.active = from.active;
    if (from.position) to.position = from.position;
    if (from.rotation) to.rotation = from.rotation;
    if (from.scale) to.scale = from.scale;
}

class ContentBuilder {
  public:
    ContentBuilder(const ContentLibrary& lib,
                   const std::map<std::string, std::unique_ptr<ContentLibrary::FileDesc>,
                                  std::less<>>& templates)
        : lib_(lib), templates_(templates) {}

    // `rel`: the object's path inside the template copy being built; `overrides`: what the
    // instances around that copy set inside it.
    GameObject* object(World& w, const ObjectDesc& d, GameObject* parent, BuildContext& ctx,
                       int depth, const Overrides& overrides = {}, const std::string& rel = "") {
        if (d.templateName.empty() && built_++ >= kMaxBuiltObjects) {
            if (built_ == kMaxBuiltObjects + 1)
                Log::Error(ctx.file + ": " + d.path + ": building stopped after " +
                           std::to_string(kMaxBuiltObjects) + " objects");
            return nullptr;
        }
        GameObject* go = nullptr;
        if (!d.templateName.empty()) {
            // The copy's own overrides first, then those of the instances around it, which win.
            Overrides inner;
            for (const OverrideDesc& o : d.overrides)
                inner.push_back({o.path, &o, &ctx, d.path, &usedFlags_.emplace_back(false)});
            for (const PendingOverride& o : overrides) {
                if (o.path == rel)
                    inner.push_back({"", o.desc, o.ctx, o.where, o.used});
                else if (rel.empty())
                    inner.push_back(o);
                else if (o.path.size() > rel.size() && o.path.compare(0, rel.size(), rel) == 0 &&
                         o.path[rel.size()] == '/')
                    inner.push_back(
                        {o.path.substr(rel.size() + 1), o.desc, o.ctx, o.where, o.used});
            }
            go = templateCopy(w, d.templateName, parent, &d, depth + 1, inner);
            if (!go) return nullptr;
            RegisterTree(*go, d.path, ctx);
            for (size_t i = 0; i < d.overrides.size(); ++i) {
                if (*inner[i].used) continue;
                const OverrideDesc& o = d.overrides[i];
                Log::Error(ctx.file + ": " + d.path + ": overrides." + o.key + ": the copy of '" +
                           d.templateName + "' has no " +
                           (o.cls ? o.cls->name() + " component on " : std::string("object ")) +
                           "'" + (o.path.empty() ? d.name : o.path) + "'");
            }
        } else {
            ObjectProps props = d;
            for (const PendingOverride& o : overrides)
                if (o.path == rel && !o.desc->cls) {
                    ApplyProps(props, o.desc->props);
                    *o.used = true;
                }
            go = w.CreateGameObject(d.name, parent, props.active.value_or(true));
            if (props.tag) go->setTag(*props.tag);
            if (props.layer) go->setLayer(*props.layer);
            Transform& t = go->transform();
            if (props.position) t.setLocalPosition(*props.position);
            if (props.rotation) t.setLocalEulerAngles(*props.rotation);
            if (props.scale) t.setLocalScale(*props.scale);
            ctx.paths.emplace(d.path, go);
            for (const ComponentDesc& cd : d.components) {
                Component* c = go->AddComponent(*cd.cls);
                if (!c) continue;
                if (!cd.enabled) static_cast<Behaviour*>(c)->setEnabled(false);
                for (auto& s : cd.fields) ApplySetting(*c, s, d.path, ctx);
            }
            for (const PendingOverride& o : overrides) {
                if (o.path != rel || !o.desc->cls) continue;
                if (Component* c = go->GetComponent(*o.desc->cls)) {
                    *o.used = true;
                    for (auto& s : o.desc->fields) ApplySetting(*c, s, o.where, *o.ctx);
                }
            }
        }
        if (!d.templateName.empty()) {
            for (const ComponentDesc& cd : d.components) {
                Component* c = go->AddComponent(*cd.cls);
                if (!c) continue;
                if (!cd.enabled) static_cast<Behaviour*>(c)->setEnabled(false);
                for (auto& s : cd.fields) ApplySetting(*c, s, d.path, ctx);
            }
        }
        for (const ObjectDesc& child : d.children)
            object(w, child, go, ctx, depth, overrides, JoinPath(rel, child.name));
        return go;
    }

    // Builds a template; `instance` (optional) renames and re-poses the copy's root, and
    // `overrides` set fields and properties inside the copy.
    GameObject* templateCopy(World& w, const std::string& name, GameObject* parent,
                             const ObjectDesc* instance, int depth,
                             const Overrides& overrides = {}) {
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
            ApplyProps(root, *instance);
        }
        BuildContext ctx;
        ctx.file = file.file;
        ctx.world = &w;
        // Paths inside the template stay those of its file, whatever the copy is called.
        root.path = file.objects[0].path;
        copying_.push_back(name);
        GameObject* go = object(w, root, parent, ctx, depth, overrides);
        copying_.pop_back();
        // Paths into the scene wait for the end of the whole build: a copy built into a scene may
        // point at objects the scene makes after it (the HUD's run button at the player).
        std::vector<PendingRef> own;
        for (PendingRef& r : ctx.refs)
            (!r.target.empty() && r.target[0] == '/' ? sceneRefs_.refs : own)
                .push_back(std::move(r));
        ctx.refs = std::move(own);
        ResolveRefs(ctx);
        return go;
    }

    // Resolves the scene paths the copies of this build named, once everything stands.
    void finish(World& w) {
        sceneRefs_.world = &w;
        ResolveRefs(sceneRefs_);
    }

  private:
    [[maybe_unused]] const ContentLibrary& lib_;
    const std::map<std::string, std::unique_ptr<ContentLibrary::FileDesc>, std::less<>>& templates_;
    std::vector<std::string> copying_;  // the templates being copied, outermost first
    BuildContext sceneRefs_;            // scene paths named inside copies, resolved by finish()
    std::deque<bool> usedFlags_;        // whether each override met its object (stable addresses)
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
    builder.finish(world);
    world.endBuild();
    return true;
}

GameObject* ContentLibrary::instantiate(World& world, const TemplateRef& tmpl, GameObject* parent) {
    ContentBuilder builder(*this, templates_);
    world.beginBuild();
    GameObject* go = builder.templateCopy(world, tmpl.name, parent, nullptr, 0);
    builder.finish(world);
    world.endBuild();
    return go;
}

}  // namespace ph
