// The content loader's parser: a scene or template file's JSON into its description, with an
// error naming the file, the object path and the field for everything it refuses.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/internal/ContentDesc.h"

namespace ph {

using namespace content;

namespace {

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

}  // namespace

namespace content {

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

}  // namespace content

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

}  // namespace ph
