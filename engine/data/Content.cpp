// Parsing, checking and building scene and template files.
#include "engine/data/Content.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ph {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string DataError::text() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    out += ": " + message;
    return out;
}

// ---------------------------------------------------------------- descriptions

struct FieldSetting {
    const FieldInfo* field = nullptr;
    std::string label;  // "Spinner.speed"
    json value;
};

struct ComponentDesc {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<FieldSetting> fields;
};

struct ObjectDesc {
    std::string name;
    std::string path;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string templateName;  // an instance of this template
    std::vector<std::pair<const ClassInfo*, std::vector<FieldSetting>>> overrides;
};

// A reference found while parsing, checked once every file is known.
struct RefUse {
    std::string objectPath;
    std::string label;
    std::string target;
    const ClassInfo* refClass = nullptr;  // null for object references
};

struct TemplateUse {
    std::string objectPath;
    std::string label;
    std::string name;
};

struct ContentLibrary::FileDesc {
    std::string file;
    bool isTemplate = false;
    std::vector<ObjectDesc> objects;
    std::vector<RefUse> refs;
    std::vector<TemplateUse> templates;
};

namespace {

std::string Describe(const json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    const char* kind = v.is_null()             ? "null"
                       : v.is_boolean()        ? "a boolean"
                       : v.is_number_integer() ? "an integer"
                       : v.is_number()         ? "a number"
                       : v.is_string()         ? "a string"
                       : v.is_array()          ? "an array"
                                               : "an object";
    return std::string(kind) + " " + s;
}

std::optional<Vec3> ReadVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    for (auto& e : v)
        if (!e.is_number()) return std::nullopt;
    return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

std::optional<Color> ReadColor(const json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& e : v)
            if (!e.is_number()) return std::nullopt;
        return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                     v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char* end = nullptr;
            std::string byte = s.substr(1 + i * 2, 2);
            long n = std::strtol(byte.c_str(), &end, 16);
            if (*end != '\0') return std::nullopt;
            c[i] = static_cast<float>(n) / 255.0f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    return std::nullopt;
}

std::optional<int> ReadEnum(const FieldInfo& f, const json& v) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string()) {
        auto it = std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>());
        if (it != f.enumNames.end()) return static_cast<int>(it - f.enumNames.begin());
    }
    return std::nullopt;
}

bool IsRefKind(FieldKind k) {
    return k == FieldKind::ObjectRef || k == FieldKind::ComponentRef;
}

// Checks one value (a list element or a scalar) against the field's kind; empty when fine.
std::string CheckElement(const FieldInfo& f, const json& v) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (v.is_boolean()) return {};
            return "expected true or false, got " + Describe(v);
        case FieldKind::Int:
            if (v.is_number_integer()) return {};
            return "expected an integer, got " + Describe(v);
        case FieldKind::Float:
            if (v.is_number()) return {};
            return "expected a number, got " + Describe(v);
        case FieldKind::String:
            if (v.is_string()) return {};
            return "expected a string, got " + Describe(v);
        case FieldKind::Vec3:
            if (ReadVec3(v)) return {};
            return "expected [x, y, z], got " + Describe(v);
        case FieldKind::Color:
            if (ReadColor(v)) return {};
            return "expected [r, g, b(, a)] or \"#rrggbb(aa)\", got " + Describe(v);
        case FieldKind::Enum:
            if (ReadEnum(f, v)) return {};
            return f.enumNames.empty()
                       ? "expected an integer, got " + Describe(v)
                       : "expected an integer or one of the value names, got " + Describe(v);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (v.is_null()) return {};
            if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string())
                return {};
            return "expected {\"ref\": \"path/of/object\"} or null, got " + Describe(v);
        case FieldKind::Template:
            if (v.is_null() || v.is_string()) return {};
            return "expected a template name, got " + Describe(v);
    }
    return "unsupported field kind";
}

class Parser {
  public:
    Parser(const std::string& file, ContentLibrary::FileDesc& out, std::vector<DataError>& errors)
        : file_(file), out_(out), errors_(errors) {}

    void error(const std::string& path, const std::string& field, const std::string& message) {
        errors_.push_back({file_, path, field, message});
    }

    bool object(const json& j, const std::string& parentPath, const std::string& where,
                ObjectDesc& d) {
        if (!j.is_object()) {
            error(parentPath, where, "expected an object, got " + Describe(j));
            return false;
        }
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
            error(parentPath, where + ".name", "every object needs a non-empty \"name\"");
            return false;
        }
        d.name = nameIt->get<std::string>();
        if (d.name.find('/') != std::string::npos) {
            error(parentPath, where + ".name", "an object name cannot contain '/'");
            return false;
        }
        d.path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
        // The template goes first: overrides are checked against its components.
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string() || t->get<std::string>().empty()) {
                error(d.path, "template", "expected a template name, got " + Describe(*t));
            } else {
                d.templateName = t->get<std::string>();
                out_.templates.push_back({d.path, "template", d.templateName});
            }
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "template") continue;
            if (key == "tag") {
                if (v.is_string())
                    d.tag = v.get<std::string>();
                else
                    error(d.path, key, "expected a string, got " + Describe(v));
            } else if (key == "layer") {
                if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32)
                    d.layer = v.get<int>();
                else
                    error(d.path, key, "expected a layer number 0..31, got " + Describe(v));
            } else if (key == "active") {
                if (v.is_boolean())
                    d.active = v.get<bool>();
                else
                    error(d.path, key, "expected true or false, got " + Describe(v));
            } else if (key == "position" || key == "rotation" || key == "scale") {
                auto vec = ReadVec3(v);
                if (!vec) {
                    error(d.path, key, "expected [x, y, z], got " + Describe(v));
                } else {
                    (key == "position"   ? d.position
                     : key == "rotation" ? d.rotation
                                         : d.scale) = vec;
                }
            } else if (key == "components") {
                if (!v.is_array()) {
                    error(d.path, key, "expected an array of components, got " + Describe(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ComponentDesc c;
                    if (component(v[i], d.path, "components[" + std::to_string(i) + "]", c))
                        d.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    error(d.path, key, "expected an array of objects, got " + Describe(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ObjectDesc child;
                    if (object(v[i], d.path, "children[" + std::to_string(i) + "]", child))
                        d.children.push_back(std::move(child));
                }
            } else if (key == "overrides") {
                overrides(v, d);
            } else {
                error(d.path, key,
                      "unknown key (expected name, tag, layer, active, position, "
                      "rotation, scale, components, children, template, overrides)");
            }
        }
        if (j.contains("overrides") && d.templateName.empty())
            error(d.path, "overrides", "\"overrides\" is only allowed with \"template\"");
        return true;
    }

    bool component(const json& j, const std::string& path, const std::string& where,
                   ComponentDesc& c) {
        if (!j.is_object()) {
            error(path, where, "expected a component object, got " + Describe(j));
            return false;
        }
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            error(path, where + ".type", "every component needs a \"type\"");
            return false;
        }
        std::string typeName = type->get<std::string>();
        c.cls = ClassRegistry::find(typeName);
        if (!c.cls) {
            error(path, where + ".type", "unknown component type '" + typeName + "'");
            return false;
        }
        if (!c.cls->creatable()) {
            error(path, where + ".type", "component type '" + typeName + "' cannot be created");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) {
                    error(path, typeName + ".enabled",
                          "expected true or false, got " + Describe(it.value()));
                } else if (!c.cls->isA(Behaviour::StaticClass())) {
                    error(path, typeName + ".enabled",
                          "'" + typeName + "' has no enabled switch (it is not a Behaviour)");
                } else {
                    c.enabled = it.value().get<bool>();
                }
                continue;
            }
            FieldSetting s;
            if (setting(*c.cls, it.key(), it.value(), path, s)) c.fields.push_back(std::move(s));
        }
        return true;
    }

    bool setting(const ClassInfo& cls, const std::string& key, const json& v,
                 const std::string& path, FieldSetting& s) {
        s.label = cls.name() + "." + key;
        s.field = cls.findField(key);
        if (!s.field) {
            error(path, s.label, "unknown field of '" + cls.name() + "'");
            return false;
        }
        s.value = v;
        const FieldInfo& f = *s.field;
        bool ok = true;
        if (f.isList) {
            if (!v.is_array()) {
                error(path, s.label, "expected an array, got " + Describe(v));
                return false;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                std::string label = s.label + "[" + std::to_string(i) + "]";
                std::string msg = CheckElement(f, v[i]);
                if (!msg.empty()) {
                    error(path, label, msg);
                    ok = false;
                } else {
                    noteUse(f, v[i], path, label);
                }
            }
        } else {
            std::string msg = CheckElement(f, v);
            if (!msg.empty()) {
                error(path, s.label, msg);
                ok = false;
            } else {
                noteUse(f, v, path, s.label);
            }
        }
        return ok;
    }

    void noteUse(const FieldInfo& f, const json& v, const std::string& path,
                 const std::string& label) {
        if (IsRefKind(f.kind) && v.is_object())
            out_.refs.push_back({path, label, v["ref"].get<std::string>(), f.refClass});
        if (f.kind == FieldKind::Template && v.is_string())
            out_.templates.push_back({path, label, v.get<std::string>()});
    }

    void overrides(const json& v, ObjectDesc& d) {
        if (!v.is_object()) {
            error(d.path, "overrides",
                  "expected {\"ComponentType\": {field: value}}, got " + Describe(v));
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const ClassInfo* cls = ClassRegistry::find(it.key());
            if (!cls) {
                error(d.path, "overrides." + it.key(), "unknown component type '" + it.key() + "'");
                continue;
            }
            if (!it.value().is_object()) {
                error(d.path, "overrides." + it.key(),
                      "expected an object of field values, got " + Describe(it.value()));
                continue;
            }
            std::vector<FieldSetting> settings;
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                FieldSetting s;
                if (setting(*cls, f.key(), f.value(), d.path, s)) settings.push_back(std::move(s));
            }
            d.overrides.emplace_back(cls, std::move(settings));
        }
    }

  private:
    const std::string& file_;
    ContentLibrary::FileDesc& out_;
    std::vector<DataError>& errors_;
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Parses JSON text, turning a syntax error into a DataError naming line and column.
std::optional<json> ParseJson(const std::string& file, const std::string& text,
                              std::vector<DataError>& errors) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        std::string msg = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
        if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        errors.push_back({file, "", "", "invalid JSON: " + msg});
        return std::nullopt;
    }
}

}  // namespace

// ---------------------------------------------------------------- loading

ContentLibrary::ContentLibrary() = default;
ContentLibrary::~ContentLibrary() = default;

std::vector<DataError> ContentLibrary::parseFile(const std::string& file, const std::string& text,
                                                 bool isTemplate,
                                                 std::unique_ptr<FileDesc>& out) const {
    std::vector<DataError> errors;
    auto doc = ParseJson(file, text, errors);
    if (!doc) return errors;
    auto desc = std::make_unique<FileDesc>();
    desc->file = file;
    desc->isTemplate = isTemplate;
    Parser parser(file, *desc, errors);
    if (isTemplate) {
        ObjectDesc root;
        if (parser.object(*doc, "", "", root)) desc->objects.push_back(std::move(root));
    } else {
        if (!doc->is_object()) {
            errors.push_back({file, "", "", "a scene file is an object with \"objects\": [...]"});
            return errors;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (it.key() != "objects")
                errors.push_back({file, "", it.key(), "unknown key (expected \"objects\")"});
        }
        auto objs = doc->find("objects");
        if (objs == doc->end() || !objs->is_array()) {
            errors.push_back({file, "", "objects", "expected an array of objects"});
            return errors;
        }
        for (size_t i = 0; i < objs->size(); ++i) {
            ObjectDesc d;
            if (parser.object((*objs)[i], "", "objects[" + std::to_string(i) + "]", d))
                desc->objects.push_back(std::move(d));
        }
    }
    if (errors.empty()) out = std::move(desc);
    return errors;
}

std::vector<DataError> ContentLibrary::addScene(const std::string& name, const std::string& text,
                                                const std::string& file) {
    std::unique_ptr<FileDesc> desc;
    auto errors = parseFile(file.empty() ? "scene " + name : file, text, false, desc);
    if (desc) scenes_[name] = std::move(desc);
    return errors;
}

std::vector<DataError> ContentLibrary::addTemplate(const std::string& name, const std::string& text,
                                                   const std::string& file) {
    std::unique_ptr<FileDesc> desc;
    auto errors = parseFile(file.empty() ? "template " + name : file, text, true, desc);
    if (desc) templates_[name] = std::move(desc);
    return errors;
}

std::vector<DataError> ContentLibrary::load(const std::string& dir) {
    dir_ = dir;
    std::vector<DataError> errors;
    auto append = [&](std::vector<DataError> more) {
        errors.insert(errors.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    };
    const std::string buildFile = (fs::path(dir) / "build.json").string();
    std::string text;
    if (!ReadFile(buildFile, text)) {
        errors.push_back({buildFile, "", "", "cannot read the build list (is --content right?)"});
        return errors;
    }
    auto doc = ParseJson(buildFile, text, errors);
    if (!doc) return errors;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        errors.push_back({buildFile, "", "scenes", "expected {\"scenes\": [\"SceneName\", ...]}"});
        return errors;
    }
    buildList_.clear();
    const json& list = (*doc)["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string field = "scenes[" + std::to_string(i) + "]";
        if (!list[i].is_string()) {
            errors.push_back(
                {buildFile, "", field, "expected a scene name, got " + Describe(list[i])});
            continue;
        }
        std::string name = list[i].get<std::string>();
        std::string file = (fs::path(dir) / "scenes" / (name + ".json")).string();
        std::string sceneText;
        if (!ReadFile(file, sceneText)) {
            errors.push_back(
                {buildFile, "", field, "unknown scene '" + name + "': no file " + file});
            continue;
        }
        buildList_.push_back(name);
        append(addScene(name, sceneText, file));
    }
    std::error_code ec;
    fs::path tdir = fs::path(dir) / "templates";
    if (fs::is_directory(tdir, ec)) {
        std::vector<fs::path> files;
        for (auto& entry : fs::directory_iterator(tdir, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (auto& p : files) {
            std::string t;
            if (!ReadFile(p.string(), t)) {
                errors.push_back({p.string(), "", "", "cannot read the file"});
                continue;
            }
            append(addTemplate(p.stem().string(), t, p.string()));
        }
    }
    append(check());
    return errors;
}

std::vector<DataError> ContentLibrary::check() const {
    std::vector<DataError> errors;
    // Paths of a file's objects (template instances expanded) with their component classes.
    using PathMap = std::map<std::string, std::vector<const ClassInfo*>>;
    std::function<void(const ObjectDesc&, const std::string&, PathMap&, int)> expand =
        [&](const ObjectDesc& d, const std::string& path, PathMap& out, int depth) {
            auto& classes = out[path];
            if (!d.templateName.empty() && depth < 16) {
                auto t = templates_.find(d.templateName);
                if (t != templates_.end() && !t->second->objects.empty()) {
                    PathMap inner;
                    const ObjectDesc& root = t->second->objects[0];
                    expand(root, root.name, inner, depth + 1);
                    for (auto& [p, cls] : inner) {
                        std::string mapped = path + p.substr(root.name.size());
                        auto& dst = out[mapped];
                        dst.insert(dst.end(), cls.begin(), cls.end());
                    }
                }
            }
            for (auto& c : d.components) out[path].push_back(c.cls);
            (void)classes;
            for (auto& child : d.children) expand(child, path + "/" + child.name, out, depth);
        };
    auto checkFile = [&](const FileDesc& f) {
        PathMap paths;
        for (auto& o : f.objects) expand(o, o.name, paths, 0);
        for (const RefUse& r : f.refs) {
            if (!r.target.empty() && r.target[0] == '/') continue;  // the scene's, checked on use
            auto it = paths.find(r.target);
            if (it == paths.end()) {
                errors.push_back({f.file, r.objectPath, r.label,
                                  "dangling reference: no object '" + r.target + "' in this file"});
                continue;
            }
            if (r.refClass) {
                bool found = std::any_of(it->second.begin(), it->second.end(),
                                         [&](const ClassInfo* c) { return c->isA(*r.refClass); });
                if (!found)
                    errors.push_back({f.file, r.objectPath, r.label,
                                      "dangling reference: '" + r.target + "' has no " +
                                          r.refClass->name() + " component"});
            }
        }
        for (const TemplateUse& t : f.templates) {
            if (!templates_.count(t.name))
                errors.push_back(
                    {f.file, t.objectPath, t.label, "unknown template '" + t.name + "'"});
        }
    };
    for (auto& [name, f] : scenes_) checkFile(*f);
    for (auto& [name, f] : templates_) checkFile(*f);
    // A template that contains an instance of itself would never finish building.
    for (auto& entry : templates_) {
        // A plain reference: lambdas below capture it (clang 14 cannot capture bindings).
        const std::string& name = entry.first;
        const auto& f = entry.second;
        std::set<std::string> seen;
        std::function<bool(const std::string&)> cyclic = [&](const std::string& t) -> bool {
            if (!seen.insert(t).second) return t == name;
            auto it = templates_.find(t);
            if (it == templates_.end()) return false;
            std::function<bool(const ObjectDesc&)> walk = [&](const ObjectDesc& d) {
                if (!d.templateName.empty() && (d.templateName == name || cyclic(d.templateName)))
                    return true;
                return std::any_of(d.children.begin(), d.children.end(), walk);
            };
            return std::any_of(it->second->objects.begin(), it->second->objects.end(), walk);
        };
        if (cyclic(name))
            errors.push_back({f->file, f->objects.empty() ? "" : f->objects[0].name, "template",
                              "template '" + name + "' contains an instance of itself"});
    }
    return errors;
}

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
            *static_cast<int*>(slot) = v.get<int>();
            break;
        case FieldKind::Float:
            *static_cast<float*>(slot) = v.get<float>();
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
        if (depth > 16) {
            Log::Error("Instantiate: template '" + name + "' nests too deeply");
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
        GameObject* go = objectWithPath(w, root, filePath, parent, ctx, depth);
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

std::string DefaultContentDir() {
    if (const char* env = std::getenv("PH_CONTENT_DIR"); env && *env) return env;
#ifdef PH_SOURCE_CONTENT_DIR
    return PH_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace ph
