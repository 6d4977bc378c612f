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
#include "engine/physics/Layers.h"

namespace ph {

using namespace content;

namespace {

// Walks the JSON of one scene or template file and fills a file description, adding each problem
// to an error list instead of stopping at the first. An object reads its own keys, then its
// components, children and overrides; field values from components and overrides both pass through
// setting(), which checks them and makes relative references absolute. References and template
// names met on the way are also gathered in flat lists on the description. A false return means
// that piece is left out, and an error has been recorded by then. parseFile() drives the walk and
// hands over the description only if the error list stayed empty.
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
        // A top-level object has depth 0 and each level of children adds one, so depths 0 to
        // kMaxObjectDepth - 1 are accepted. The test comes before anything is read, which bounds
        // the recursion through "children" whatever the file holds.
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
        // Until the name is known the object has no path of its own, so these errors give the
        // parent's path and the object's position, such as "children[2].name".
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
            error(parentPath, where + ".name", "every object needs a non-empty \"name\"");
            return false;
        }
        d.name = nameIt->get<std::string>();
        // Paths join names with '/', so an object called "Arm/Hand" could not be told from a child
        // "Hand" of "Arm".
        if (d.name.find('/') != std::string::npos) {
            error(parentPath, where + ".name", "an object name cannot contain '/'");
            return false;
        }
        // A child "Hand" of "Player/Arm" gets "Player/Arm/Hand". The path serves error messages,
        // is the base for relative references, and is the key under which the builder registers
        // the object.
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
            // property() also returns true for a key it knows with a bad value, so a wrong "tag"
            // gives one error and is not reported again as an unknown key.
            if (property(key, v, d.path, key, d)) continue;
            if (key == "components") {
                if (!v.is_array()) {
                    error(d.path, key, "expected an array of components, got " + DescribeJson(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ComponentDesc c;
                    // A refused component is left out but the loop goes on, so one pass over the
                    // file reports the problems of its siblings too.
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
        // Checked after the loop, once per object. The overrides themselves have been parsed by
        // then, so errors inside them are reported as well.
        if (j.contains("overrides") && d.templateName.empty())
            error(d.path, "overrides", "\"overrides\" is only allowed with \"template\"");
        // True means the object could be identified, not that it is free of errors. Bad keys and
        // values below it are in the error list, which is what parseFile() decides by.
        return true;
    }

    // The keys an object shares with an object override: tag, layer, active and the pose. False
    // for any other key; an error (and true) for a bad value.
    // `label`: the field errors name.
    bool property(const std::string& key, const json& v, const std::string& path,
                  const std::string& label, ObjectProps& p) {
        if (key == "tag") {
            if (v.is_string())
                p.tag = v.get<std::string>();
            else
                error(path, label, "expected a string, got " + DescribeJson(v));
        } else if (key == "layer") {
            // A number is tried first, then a layer name, whose lookup gives a negative index when
            // the name is unknown. The number 32 and an unregistered name both end in the same
            // error.
            if (auto layer = JsonInteger(v, 0, 31)) {
                p.layer = static_cast<int>(*layer);
            } else if (v.is_string() && Layers::index(v.get<std::string>()) >= 0) {
                p.layer = Layers::index(v.get<std::string>());
            } else {
                error(path, label,
                      "expected a layer number 0..31 or a layer's name, got " + DescribeJson(v));
            }
        } else if (key == "active") {
            if (v.is_boolean())
                p.active = v.get<bool>();
            else
                error(path, label, "expected true or false, got " + DescribeJson(v));
        } else if (key == "position" || key == "rotation" || key == "scale") {
            auto vec = ReadVec3(v);
            // The optional is stored whole, so a property the file doesn't set stays empty. The
            // builder relies on that: an empty position keeps the template's position or the new
            // object's default.
            if (!vec) {
                error(path, label,
                      "expected [x, y, z] (numbers that fit a float), got " + DescribeJson(v));
            } else {
                (key == "position" ? p.position : key == "rotation" ? p.rotation : p.scale) = vec;
            }
        } else {
            return false;
        }
        return true;
    }

    // Returns false only when there is no class to create. A bad field or "enabled" value is
    // recorded and left out while the remaining keys are still checked.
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
            // "enabled" is a switch of the component and not a reflected field, so it never
            // reaches setting(). It is refused on classes that aren't a Behaviour because the
            // builder casts a component with enabled set to false straight to Behaviour.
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
            if (setting(*c.cls, it.key(), it.value(), path, path, s))
                c.fields.push_back(std::move(s));
        }
        return true;
    }

    // `path`: where errors point; `base`: the object relative references start from.
    bool setting(const ClassInfo& cls, const std::string& key, const json& v,
                 const std::string& path, const std::string& base, FieldSetting& s) {
        // The label has the form "Type.field". It is set before the lookup so that the
        // unknown-field error can use it, and the builder repeats it in its messages about
        // dangling references.
        s.label = cls.name() + "." + key;
        s.field = cls.findField(key);
        if (!s.field) {
            error(path, s.label, "unknown field of '" + cls.name() + "'");
            return false;
        }
        // The setting keeps its own copy of the value, because the step below rewrites references
        // in place and `v` is const.
        s.value = v;
        const FieldInfo& f = *s.field;
        bool ok = true;
        // Checks one value and turns a relative reference into the path from the top of the file,
        // the form the builder and the checks read.
        auto element = [&](json& e, const std::string& label) {
            // The order matters: CheckElement() proves that a non-null reference is an object with
            // a string "ref", and only then is "ref" read. ResolveRefPath() puts its reason in the
            // same `msg`, so the test further down catches failures of both steps.
            std::string msg = CheckElement(f, e);
            if (msg.empty() && IsRefKind(f.kind) && e.is_object()) {
                auto target = ResolveRefPath(base, e["ref"].get<std::string>(), msg);
                if (target) e["ref"] = *target;
            }
            if (!msg.empty()) {
                error(path, label, msg);
                ok = false;
            } else {
                // Runs after the rewrite, so the recorded use holds the path from the top of the
                // file and not the relative text.
                noteUse(f, e, path, label);
            }
        };
        if (f.isList) {
            if (!v.is_array()) {
                error(path, s.label, "expected an array, got " + DescribeJson(v));
                return false;
            }
            // Each element gets its own label, such as "Type.field[3]", and a bad one doesn't stop
            // the rest from being checked. An empty array is valid and makes the builder resize
            // the list to zero.
            for (size_t i = 0; i < s.value.size(); ++i)
                element(s.value[i], s.label + "[" + std::to_string(i) + "]");
        } else {
            element(s.value, s.label);
        }
        // One bad element makes the whole setting false, so the caller drops the field and not
        // just that element.
        return ok;
    }

    void noteUse(const FieldInfo& f, const json& v, const std::string& path,
                 const std::string& label) {
        // A null reference or null template points at nothing and leaves no entry. Reading "ref"
        // needs no further test because setting() calls this only for values that passed the
        // check.
        if (IsRefKind(f.kind) && v.is_object())
            out_.refs.push_back({path, label, v["ref"].get<std::string>(), f.refClass});
        if (f.kind == FieldKind::Template && v.is_string())
            out_.templates.push_back({path, label, v.get<std::string>()});
    }

    // {"Type": {field: value}} sets fields of the copy root's component; "Child/Type" of a
    // component further down; "Child": {"scale": [...]} the properties of an object of the copy.
    void overrides(const json& v, ObjectDesc& d) {
        if (!v.is_object()) {
            error(d.path, "overrides",
                  "expected {\"ComponentType\": {field: value}} or {\"Child/ComponentType\": "
                  "{...}}, got " +
                      DescribeJson(v));
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const std::string label = "overrides." + key;
            OverrideDesc o;
            o.key = key;
            const size_t slash = key.rfind('/');
            // The last step decides the meaning. For "Arm/Hand/Light", if Light is a registered
            // class, cls is Light and path is "Arm/Hand"; if not, cls is null and the whole key is
            // the path of an object. A bare class name gives an empty path, the root of the copy.
            // A registered class name therefore wins over an object of the same name.
            const std::string last = slash == std::string::npos ? key : key.substr(slash + 1);
            o.cls = ClassRegistry::find(last);
            o.path = o.cls ? (slash == std::string::npos ? "" : key.substr(0, slash)) : key;
            if (!ValidOverridePath(key)) {
                error(d.path, label,
                      "expected ComponentType, Child/Path/ComponentType or Child/Path (names "
                      "joined by '/', no empty, '.' or '..' step)");
                continue;
            }
            if (!it.value().is_object()) {
                error(d.path, label,
                      "expected an object of " +
                          std::string(o.cls ? "field values" : "object properties") + ", got " +
                          DescribeJson(it.value()));
                continue;
            }
            // The object the override lands on, from which its relative references start. With an
            // instance at "Room/Lamp" and the path "Arm" it is "Room/Lamp/Arm". Errors still point
            // at d.path, the object in this file that holds the override.
            const std::string target = JoinPath(d.path, o.path);
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                if (!o.cls) {
                    // Without a class only the shared object properties are allowed. property()
                    // reports bad values itself, so the error here is just for keys it doesn't
                    // know.
                    if (!property(f.key(), f.value(), d.path, label + "." + f.key(), o.props))
                        error(d.path, label + "." + f.key(),
                              "'" + last +
                                  "' is not a component type, so this names an object of the "
                                  "copy: expected tag, layer, active, position, rotation or scale");
                    continue;
                }
                FieldSetting s;
                if (setting(*o.cls, f.key(), f.value(), d.path, target, s))
                    o.fields.push_back(std::move(s));
            }
            // Kept even when some of its fields were refused or it has none.
            d.overrides.push_back(std::move(o));
        }
    }

    static bool ValidOverridePath(const std::string& key) {
        // The bound is `<=` so that a trailing slash counts as an empty step: for "Arm/", start
        // becomes 4, equal to the size, and the step read there is empty. An empty key fails in
        // the same way on the first round.
        for (size_t start = 0; start <= key.size();) {
            size_t slash = key.find('/', start);
            if (slash == std::string::npos) slash = key.size();
            const std::string step = key.substr(start, slash - start);
            if (step.empty() || step == "." || step == "..") return false;
            start = slash + 1;
        }
        return true;
    }

  private:
    // All three members refer to objects of the caller, which must outlive the parser. parseFile()
    // adds to the same error list directly.
    const std::string& file_;
    ContentLibrary::FileDesc& out_;
    std::vector<DataError>& errors_;
};

}  // namespace

namespace content {

// Refuses a directory or a FIFO in place of a file (reading a FIFO would wait forever).
bool ReadFile(const std::string& path, std::string& out) {
    // Receives the reason for a failure, which is dropped; the caller learns only that the read
    // failed.
    std::string why;
    return ReadRegularFile(path, out, why);
}

// Parses JSON text; a problem becomes a DataError naming the file.
std::optional<json> ParseJsonFile(const std::string& file, const std::string& text,
                                  std::vector<DataError>& errors) {
    json doc;
    std::string problem = ParseJson(text, doc);
    if (problem.empty()) return doc;
    // Path and field stay empty because the text was never parsed far enough to name an object.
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
        // A template file is itself the root object, with no wrapper around it, so its description
        // holds one object.
        ObjectDesc root;
        if (parser.object(*doc, "", "", root)) desc->objects.push_back(std::move(root));
    } else {
        if (!doc->is_object()) {
            errors.push_back({file, "", "", "a scene file is an object with \"objects\": [...]"});
            return errors;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            // An unknown key doesn't end the parse, so the objects are still checked in the same
            // pass.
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
            // The empty parent path makes each top-level object's path just its name.
            if (parser.object((*objs)[i], "", "objects[" + std::to_string(i) + "]", d))
                desc->objects.push_back(std::move(d));
        }
    }
    // `out` is untouched unless the file had no error at all. Since object() records an error
    // whenever it returns false, a template handed over here has its root at objects[0], which the
    // builder reads.
    if (errors.empty()) out = std::move(desc);
    return errors;
}

}  // namespace ph
