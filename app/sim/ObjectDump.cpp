/*
 * Turns a world's live objects, or the registered component classes, into JSON by walking the
 * field descriptions each class carries. Both dumps share one path: Fields goes through a
 * component's fields, scalar or list, and Element converts each value according to its kind, with
 * Floats setting the precision. The class dump runs a newly created component through that path to
 * learn its defaults. WriteClasses sends the class dump to a stream or a file and turns the
 * outcome into an exit code.
 */
#include "app/sim/ObjectDump.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace phsim {

namespace {

using ph::FieldInfo;
using ph::FieldKind;
using Json = nlohmann::ordered_json;

// Keeps four decimals, so 1.23456 becomes 1.2346. The float is widened first, so that the result
// prints as a short decimal without float noise.
double Round(float v) {
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

// Values are rounded in dumps that are compared across runs; the class defaults are written
// exactly, so a tool can tell whether a value given in content is the default.
struct Floats {
    bool exact = false;
    double operator()(float v) const { return exact ? static_cast<double>(v) : Round(v); }
};

// The casts are unchecked: `slot` must point at a value of the type that `f.kind` names.
Json Element(const FieldInfo& f, const void* slot, Floats num) {
    switch (f.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(slot);
        case FieldKind::Int:
            return *static_cast<const int*>(slot);
        case FieldKind::Enum: {
            // Copies the bytes because the field's real type is some enum, not int; this counts on
            // enum fields being as large as an int. The number is dumped, and the class dump lists
            // the names.
            int value = 0;
            std::memcpy(&value, slot, sizeof value);
            return value;
        }
        case FieldKind::Float:
            return num(*static_cast<const float*>(slot));
        case FieldKind::String:
            return *static_cast<const std::string*>(slot);
        case FieldKind::Vec3: {
            const auto& v = *static_cast<const ph::Vec3*>(slot);
            return Json::array({num(v.x), num(v.y), num(v.z)});
        }
        case FieldKind::Color: {
            const auto& c = *static_cast<const ph::Color*>(slot);
            return Json::array({num(c.r), num(c.g), num(c.b), num(c.a)});
        }
        case FieldKind::Template:
            return static_cast<const ph::TemplateRef*>(slot)->name;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            ph::Object* target = ph::ObjectRegistry::get(f.readRef(slot));
            // A reference that the registry resolves to no object is written as JSON null.
            if (!target) return nullptr;
            // The path is written without the "#2" that DumpObjects may add to a key, so a
            // reference to one of several objects with the same path does not tell which.
            if (auto* g = dynamic_cast<ph::GameObject*>(target)) return g->path();
            if (auto* c = dynamic_cast<ph::Component*>(target))
                return c->gameObject().path() + ":" + c->classInfo().name();
            return "?";
        }
    }
    return nullptr;
}

Json Fields(ph::Component& c, Floats num = {}) {
    Json fields = Json::object();
    for (const FieldInfo* f : c.classInfo().allFields()) {
        if (f->isList) {
            // Starting from an explicit array makes an empty list print as [] and not as null.
            Json list = Json::array();
            for (size_t i = 0, n = f->size(c); i < n; ++i)
                list.push_back(Element(*f, f->at(c, i), num));
            fields[f->name] = std::move(list);
        } else {
            fields[f->name] = Element(*f, f->scalar(c), num);
        }
    }
    return fields;
}

}  // namespace

// Objects appear in the world's order, keyed by path, since the ordered JSON type keeps insertion
// order.
nlohmann::ordered_json DumpObjects(ph::World& world) {
    Json objects = Json::object();
    for (auto& g : world.allObjects()) {
        // Skipped before a key is chosen, so a dying object cannot push a live one with its path
        // to a numbered key.
        if (g->isDestroyPending()) continue;
        const std::string path = g->path();
        std::string key = path;
        // The first object at a path keeps the plain key and later ones get "#2", "#3" and so on,
        // so the numbers depend on the world's order.
        for (int n = 2; objects.contains(key); ++n) key = path + "#" + std::to_string(n);
        const ph::Transform& t = g->transform();
        // These are relative to the parent, so moving a parent leaves its children's entries
        // unchanged.
        const ph::Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
        Json components = Json::array();
        for (const auto& c : g->components()) {
            Json entry = {{"type", c->classInfo().name()}, {"enabled", c->enabled()}};
            entry["fields"] = Fields(*c);
            components.push_back(std::move(entry));
        }
        // The JSON library reads a braced list of pairs that each begin with a string as an
        // object, and the lists of three numbers as arrays.
        objects[key] = {{"tag", g->tag()},
                        {"layer", g->layer()},
                        {"active", g->activeSelf()},
                        {"position", {Round(p.x), Round(p.y), Round(p.z)}},
                        {"rotation", {Round(r.x), Round(r.y), Round(r.z)}},
                        {"scale", {Round(s.x), Round(s.y), Round(s.z)}},
                        {"components", std::move(components)}};
    }
    return objects;
}

nlohmann::ordered_json DumpClasses() {
    Json classes = Json::object();
    auto all = ph::ClassRegistry::all();
    // Sorting by name makes the output independent of the order in which classes were registered.
    std::sort(all.begin(), all.end(),
              [](const ph::ClassInfo* a, const ph::ClassInfo* b) { return a->name() < b->name(); });
    for (const ph::ClassInfo* cls : all) {
        Json fields = Json::object();
        // The defaults are read from a fresh instance, which is what the loader fills.
        std::unique_ptr<ph::Component> fresh = cls->creatable() ? cls->create() : nullptr;
        // A class that cannot be created has no instance to read, so its fields are listed without
        // a "default".
        const Json defaults = fresh ? Fields(*fresh, Floats{true}) : Json::object();
        for (const FieldInfo* f : cls->allFields()) {
            Json field = {{"kind", ph::FieldKindName(f->kind)}, {"list", f->isList}};
            if (!f->enumNames.empty()) field["enumNames"] = f->enumNames;
            if (f->refClass) field["refClass"] = f->refClass->name();
            // Tests for the key and not the value, so a reference that is null by default still
            // gets a "default" of null.
            if (defaults.contains(f->name)) field["default"] = defaults[f->name];
            fields[f->name] = std::move(field);
        }
        classes[cls->name()] = {{"base", cls->base() ? cls->base()->name() : ""},
                                {"creatable", cls->creatable()},
                                {"fields", std::move(fields)}};
    }
    return classes;
}

// Returns 0 on success, 3 when the output stream fails and 2 when the file cannot be written; a
// path of "-" selects the stream.
int WriteClasses(const std::string& path, std::ostream& out, std::ostream& err) {
    const std::string text = DumpClasses().dump(2) + "\n";
    if (path == "-") {
        out << text;
        return out ? 0 : 3;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Flushing here brings out errors such as a full disk while they can still be reported; the
    // destructor would drop them silently.
    if (!(file << text) || !file.flush()) {
        err << "prankhouse-sim: --dump-classes: cannot write '" << path << "'\n";
        return 2;
    }
    return 0;
}

}  // namespace phsim
