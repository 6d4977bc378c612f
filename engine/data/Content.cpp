// Parsing, checking and building scene and template files.
#include "engine/data/Content.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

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

std::optional<Vec3> ReadVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    auto x = JsonFloat(v[0]), y = JsonFloat(v[1]), z = JsonFloat(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

std::optional<Color> ReadColor(const json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            auto f = JsonFloat(v[i]);
            if (!f) return std::nullopt;
            c[i] = *f;
        }
        return Color{c[0], c[1], c[2], c[3]};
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

// A whole number that fits an int field; nothing for any other value.
std::optional<int> ReadInt(const json& v) {
    auto n = JsonInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<int> ReadEnum(const FieldInfo& f, const json& v) {
    if (v.is_number_integer()) return ReadInt(v);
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
            return "expected true or false, got " + DescribeJson(v);
        case FieldKind::Int:
            if (ReadInt(v)) return {};
            if (v.is_number_integer())
                return "out of range for an integer field, got " + DescribeJson(v);
            return "expected an integer, got " + DescribeJson(v);
        case FieldKind::Float:
            if (JsonFloat(v)) return {};
            if (v.is_number()) return "out of range for a float field, got " + DescribeJson(v);
            return "expected a number, got " + DescribeJson(v);
        case FieldKind::String:
            if (v.is_string()) return {};
            return "expected a string, got " + DescribeJson(v);
        case FieldKind::Vec3:
            if (ReadVec3(v)) return {};
            return "expected [x, y, z] (numbers that fit a float), got " + DescribeJson(v);
        case FieldKind::Color:
            if (ReadColor(v)) return {};
            return "expected [r, g, b(, a)] or \"#rrggbb(aa)\", got " + DescribeJson(v);
        case FieldKind::Enum:
            if (ReadEnum(f, v)) return {};
            if (v.is_number_integer())
                return "out of range for an integer field, got " + DescribeJson(v);
            return f.enumNames.empty()
                       ? "expected an integer, got " + DescribeJson(v)
                       : "expected an integer or one of the value names, got " + DescribeJson(v);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (v.is_null()) return {};
            if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string())
                return {};
            return "expected {\"ref\": \"path/of/object\"} or null, got " + DescribeJson(v);
        case FieldKind::Template:
            if (v.is_null() || v.is_string()) return {};
            return "expected a template name, got " + DescribeJson(v);
    }
    return "unsupported field kind";
}

// Children of children...: far more than any house needs, few enough for the readers and
// builders that walk the tree recursively.
constexpr int kMaxObjectDepth = 64;
// Templates copied inside template copies, and the objects one scene or copy may make in all:
// a few templates that copy one another several times each would otherwise multiply without end.
constexpr int kMaxTemplateNesting = 16;
constexpr size_t kMaxBuiltObjects = 20000;

class Parser {
  public:
    Parser(const std::string& file, ContentLibrary::FileDesc& out, std::vector<DataError>& errors)
        : file_(file), out_(out), errors_(errors) {}

    void error(const std::string& path, const std::string& field, const std::string& message) {
        errors_.push_back({file_, path, field, message});
    }

    // `depth`: how many objects hold this one as a child.
    bool object(const json& j, const std::string& parentPath, const std::string& where,
                ObjectDesc& d, int depth = 0) {
        if (depth >= kMaxObjectDepth) {
            error(parentPath, where,
                  "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                      " levels of children");
            return false;
        }
        if (!j.is_object()) {
            error(parentPath, where, "expected an object, got " + DescribeJson(j));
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
                error(d.path, "template", "expected a template name, got " + DescribeJson(*t));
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
                    error(d.path, key, "expected a string, got " + DescribeJson(v));
            } else if (key == "layer") {
                if (auto layer = JsonInteger(v, 0, 31))
                    d.layer = static_cast<int>(*layer);
                else
                    error(d.path, key, "expected a layer number 0..31, got " + DescribeJson(v));
            } else if (key == "active") {
                if (v.is_boolean())
                    d.active = v.get<bool>();
                else
                    error(d.path, key, "expected true or false, got " + DescribeJson(v));
            } else if (key == "position" || key == "rotation" || key == "scale") {
                auto vec = ReadVec3(v);
                if (!vec) {
                    error(d.path, key,
                          "expected [x, y, z] (numbers that fit a float), got " + DescribeJson(v));
                } else {
                    (key == "position"   ? d.position
                     : key == "rotation" ? d.rotation
                                         : d.scale) = vec;
                }
            } else if (key == "components") {
                if (!v.is_array()) {
                    error(d.path, key, "expected an array of components, got " + DescribeJson(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ComponentDesc c;
                    if (component(v[i], d.path, "components[" + std::to_string(i) + "]", c))
                        d.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    error(d.path, key, "expected an array of objects, got " + DescribeJson(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ObjectDesc child;
                    if (object(v[i], d.path, "children[" + std::to_string(i) + "]", child,
                               depth + 1))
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
            error(path, where, "expected a component object, got " + DescribeJson(j));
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
                          "expected true or false, got " + DescribeJson(it.value()));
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
                error(path, s.label, "expected an array, got " + DescribeJson(v));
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
                  "expected {\"ComponentType\": {field: value}}, got " + DescribeJson(v));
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
                      "expected an object of field values, got " + DescribeJson(it.value()));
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

// Refuses a directory or a FIFO in place of a file (reading a FIFO would wait forever).
bool ReadFile(const std::string& path, std::string& out) {
    std::string why;
    return ReadRegularFile(path, out, why);
}

// Parses JSON text; a problem becomes a DataError naming the file.
std::optional<json> ParseJsonFile(const std::string& file, const std::string& text,
                                  std::vector<DataError>& errors) {
    json doc;
    std::string problem = ParseJson(text, doc);
    if (problem.empty()) return doc;
    errors.push_back({file, "", "", problem});
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- loading

namespace {
std::vector<ContentCheck>& ContentChecks() {
    static std::vector<ContentCheck> checks;
    return checks;
}
}  // namespace

void AddContentCheck(ContentCheck check) {
    ContentChecks().push_back(std::move(check));
}

ContentLibrary::ContentLibrary() = default;
ContentLibrary::~ContentLibrary() = default;

std::vector<DataError> ContentLibrary::parseFile(const std::string& file, const std::string& text,
                                                 bool isTemplate,
                                                 std::unique_ptr<FileDesc>& out) const {
    std::vector<DataError> errors;
    auto doc = ParseJsonFile(file, text, errors);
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
    auto doc = ParseJsonFile(buildFile, text, errors);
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
                {buildFile, "", field, "expected a scene name, got " + DescribeJson(list[i])});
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
    for (const std::string& file : JsonFilesIn((fs::path(dir) / "templates").string())) {
        std::string t;
        if (!ReadFile(file, t)) {
            errors.push_back({file, "", "", "cannot read the file"});
            continue;
        }
        append(addTemplate(fs::path(file).stem().string(), t, file));
    }
    append(check());
    for (const ContentCheck& c : ContentChecks()) append(c(*this));
    return errors;
}

namespace {

using TemplateMap = std::map<std::string, std::unique_ptr<ContentLibrary::FileDesc>, std::less<>>;

// Appends `d` at `path` and everything under it, template copies expanded, depth first. `own`:
// the object is written in the file being expanded (not inside a copy of a template).
// Only templates `expandable` allows are copied (a cyclic one would never end).
void ExpandObject(const ObjectDesc& d, const std::string& path, const TemplateMap& templates,
                  const std::function<bool(const std::string&)>& expandable, bool own,
                  std::vector<ContentObjectInfo>& out) {
    const size_t self = out.size();
    out.push_back({});
    out[self].path = path;
    if (!d.templateName.empty() && expandable(d.templateName)) {
        auto t = templates.find(d.templateName);
        if (t != templates.end() && !t->second->objects.empty()) {
            const ObjectDesc& root = t->second->objects[0];
            std::vector<ContentObjectInfo> copy;
            ExpandObject(root, root.name, templates, expandable, false, copy);
            for (auto& o : copy) o.path = path + o.path.substr(root.name.size());
            copy[0].tagWritten = copy[0].layerWritten = false;
            out[self] = std::move(copy[0]);
            out.insert(out.end(), std::make_move_iterator(copy.begin() + 1),
                       std::make_move_iterator(copy.end()));
        }
    }
    ContentObjectInfo& info = out[self];
    if (d.tag) {
        info.tag = *d.tag;
        info.tagWritten = own;
    }
    if (d.layer) {
        info.layer = *d.layer;
        info.layerWritten = own;
    }
    for (const ComponentDesc& c : d.components) info.classes.push_back(c.cls);
    for (const ObjectDesc& child : d.children)
        ExpandObject(child, path + "/" + child.name, templates, expandable, own, out);
}

std::vector<ContentObjectInfo> ExpandFile(
    const ContentLibrary::FileDesc& f, const TemplateMap& templates,
    const std::function<bool(const std::string&)>& expandable) {
    std::vector<ContentObjectInfo> out;
    for (const ObjectDesc& o : f.objects) ExpandObject(o, o.name, templates, expandable, true, out);
    return out;
}

std::string ValueText(const json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() && v.contains("ref") && v["ref"].is_string())
        return v["ref"].get<std::string>();
    return v.dump();
}

void DescribeSettings(const ObjectDesc& d, std::vector<ContentSettingInfo>& out) {
    auto add = [&](const ClassInfo* cls, int component, const FieldSetting& s) {
        ContentSettingInfo info;
        info.objectPath = d.path;
        info.cls = cls;
        info.component = component;
        info.field = s.field;
        info.label = s.label;
        if (s.field->isList && s.value.is_array()) {
            for (const json& e : s.value) info.values.push_back(ValueText(e));
        } else {
            info.values.push_back(ValueText(s.value));
        }
        out.push_back(std::move(info));
    };
    for (auto& [cls, settings] : d.overrides)
        for (const FieldSetting& s : settings) add(cls, -1, s);
    for (size_t i = 0; i < d.components.size(); ++i)
        for (const FieldSetting& s : d.components[i].fields)
            add(d.components[i].cls, static_cast<int>(i), s);
    for (const ObjectDesc& child : d.children) DescribeSettings(child, out);
}

void AddUses(const std::string& file, const ObjectDesc& d, const ClassInfo& cls,
             std::string_view field, std::vector<FieldUse>& out) {
    auto note = [&](const ClassInfo& owner, const std::vector<FieldSetting>& settings) {
        if (!owner.isA(cls)) return;
        for (const FieldSetting& s : settings)
            if (s.field->name == field && s.value.is_string())
                out.push_back({file, d.path, s.label, s.value.get<std::string>()});
    };
    for (const ComponentDesc& c : d.components) note(*c.cls, c.fields);
    for (const auto& [owner, settings] : d.overrides) note(*owner, settings);
    for (const ObjectDesc& child : d.children) AddUses(file, child, cls, field, out);
}

}  // namespace

std::vector<FieldUse> ContentLibrary::textFieldUses(const ClassInfo& cls,
                                                    std::string_view field) const {
    std::vector<FieldUse> out;
    for (const auto* files : {&scenes_, &templates_})
        for (const auto& [name, f] : *files)
            for (const ObjectDesc& o : f->objects) AddUses(f->file, o, cls, field, out);
    return out;
}

namespace {

// A file's objects, its template instances counted apart: `plain` objects of its own and the
// templates its instances copy (once per instance).
struct FileShape {
    size_t plain = 0;
    std::vector<std::string> instances;
};

void AddShape(const ObjectDesc& d, FileShape& out) {
    if (d.templateName.empty())
        ++out.plain;
    else
        out.instances.push_back(d.templateName);
    for (const ObjectDesc& child : d.children) AddShape(child, out);
}

FileShape ShapeOf(const ContentLibrary::FileDesc& f) {
    FileShape s;
    for (const ObjectDesc& o : f.objects) AddShape(o, s);
    return s;
}

// What building each template would take, found without building anything: whether it holds
// an instance of itself (directly or through other templates), how many objects a copy makes
// (counted up to one past kMaxBuiltObjects) and how deep its instances nest.
struct TemplateCost {
    bool cyclic = false;
    size_t objects = 1;
    int nesting = 1;  // 1: the template instances no other template
};

std::map<std::string, TemplateCost, std::less<>> TemplateCosts(const TemplateMap& templates) {
    // Tarjan's strongly connected components over "template A instances template B", walked
    // with an explicit stack. A component is finished only after every component it reaches, so
    // an acyclic template's instances are costed before it is.
    const size_t n = templates.size();
    std::vector<std::string> names;
    std::vector<FileShape> shapes;
    std::map<std::string, size_t, std::less<>> indexOf;
    for (auto& [name, f] : templates) {
        indexOf.emplace(name, names.size());
        names.push_back(name);
        shapes.push_back(ShapeOf(*f));
    }
    std::vector<std::vector<size_t>> out(n);
    for (size_t v = 0; v < n; ++v)
        for (const std::string& t : shapes[v].instances)
            if (auto it = indexOf.find(t); it != indexOf.end()) out[v].push_back(it->second);

    std::vector<TemplateCost> cost(n);
    std::vector<int> order(n, -1), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<size_t> component;
    std::vector<std::pair<size_t, size_t>> walk;  // template, next edge to follow
    int counter = 0;
    auto visit = [&](size_t v) {
        order[v] = low[v] = counter++;
        component.push_back(v);
        onStack[v] = true;
        walk.push_back({v, 0});
    };
    for (size_t root = 0; root < n; ++root) {
        if (order[root] >= 0) continue;
        visit(root);
        while (!walk.empty()) {
            const size_t v = walk.back().first;
            if (walk.back().second < out[v].size()) {
                const size_t w = out[v][walk.back().second++];
                if (order[w] < 0)
                    visit(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], order[w]);
                continue;
            }
            walk.pop_back();
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[v]);
            if (low[v] != order[v]) continue;
            std::vector<size_t> members;
            size_t m;
            do {
                m = component.back();
                component.pop_back();
                onStack[m] = false;
                members.push_back(m);
            } while (m != v);
            const bool selfCopy = std::find(out[v].begin(), out[v].end(), v) != out[v].end();
            if (members.size() > 1 || selfCopy) {
                for (size_t c : members) cost[c].cyclic = true;
                continue;
            }
            TemplateCost& c = cost[v];
            c.objects = shapes[v].plain;
            for (const std::string& t : shapes[v].instances) {
                auto it = indexOf.find(t);
                const TemplateCost* inner = it == indexOf.end() ? nullptr : &cost[it->second];
                // An unknown or cyclic template is reported on its own; here it is one object.
                const bool counts = inner && !inner->cyclic;
                c.objects =
                    std::min(kMaxBuiltObjects + 1, c.objects + (counts ? inner->objects : 1));
                if (counts) c.nesting = std::max(c.nesting, inner->nesting + 1);
            }
        }
    }
    std::map<std::string, TemplateCost, std::less<>> byName;
    for (size_t v = 0; v < n; ++v) byName.emplace(names[v], cost[v]);
    return byName;
}

}  // namespace

std::vector<ContentFileInfo> ContentLibrary::describe() const {
    std::vector<ContentFileInfo> out;
    const auto costs = TemplateCosts(templates_);
    const std::function<bool(const std::string&)> expandable = [&](const std::string& name) {
        auto it = costs.find(name);
        return it != costs.end() && !it->second.cyclic;
    };
    auto add = [&](const std::string& name, const FileDesc& f) {
        ContentFileInfo info;
        info.name = name;
        info.file = f.file;
        info.isTemplate = f.isTemplate;
        info.objects = ExpandFile(f, templates_, expandable);
        for (const ObjectDesc& o : f.objects) DescribeSettings(o, info.settings);
        for (const TemplateUse& t : f.templates) info.templates.push_back(t.name);
        out.push_back(std::move(info));
    };
    for (auto& [name, f] : scenes_) add(name, *f);
    for (auto& [name, f] : templates_) add(name, *f);
    return out;
}

std::vector<DataError> ContentLibrary::check() const {
    std::vector<DataError> errors;
    // Costed first: a template that holds copies of itself, or copies of copies beyond any
    // sane size, is refused before anything expands it.
    const auto costs = TemplateCosts(templates_);
    auto expandable = [&](const std::string& name) {
        auto it = costs.find(name);
        return it != costs.end() && !it->second.cyclic;
    };
    for (auto& [name, f] : templates_)
        if (costs.at(name).cyclic)
            errors.push_back({f->file, f->objects.empty() ? "" : f->objects[0].name, "template",
                              "template '" + name + "' contains an instance of itself"});
    // Files too large to build: their instances make too many objects or nest too deep.
    auto tooLarge = [&](const FileDesc& f) {
        const FileShape shape = ShapeOf(f);
        size_t objects = shape.plain;
        int nesting = 0;
        for (const std::string& t : shape.instances) {
            auto it = costs.find(t);
            const bool counts = it != costs.end() && !it->second.cyclic;
            objects = std::min(kMaxBuiltObjects + 1, objects + (counts ? it->second.objects : 1));
            if (counts) nesting = std::max(nesting, it->second.nesting);
        }
        const std::string root = f.isTemplate && !f.objects.empty() ? f.objects[0].name : "";
        if (objects > kMaxBuiltObjects) {
            errors.push_back({f.file, root, "",
                              "its template instances make more than " +
                                  std::to_string(kMaxBuiltObjects) + " objects"});
            return true;
        }
        if (nesting + (f.isTemplate ? 1 : 0) > kMaxTemplateNesting) {
            errors.push_back({f.file, root, "",
                              "templates inside templates nest deeper than " +
                                  std::to_string(kMaxTemplateNesting) + " levels"});
            return true;
        }
        return false;
    };
    // Paths of a file's objects (template instances expanded) with their component classes.
    using PathMap = std::map<std::string, std::vector<const ClassInfo*>>;
    auto checkFile = [&](const FileDesc& f, bool cyclic) {
        for (const TemplateUse& t : f.templates) {
            if (!templates_.count(t.name))
                errors.push_back(
                    {f.file, t.objectPath, t.label, "unknown template '" + t.name + "'"});
        }
        if (cyclic || tooLarge(f)) return;  // a cyclic template is reported above
        PathMap paths;
        for (ContentObjectInfo& o : ExpandFile(f, templates_, expandable)) {
            auto& classes = paths[o.path];
            classes.insert(classes.end(), o.classes.begin(), o.classes.end());
        }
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
    };
    for (auto& [name, f] : scenes_) checkFile(*f, false);
    for (auto& [name, f] : templates_) checkFile(*f, costs.at(name).cyclic);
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

std::string DefaultContentDir() {
    if (const char* env = std::getenv("PH_CONTENT_DIR"); env && *env) return env;
#ifdef PH_SOURCE_CONTENT_DIR
    return PH_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace ph
