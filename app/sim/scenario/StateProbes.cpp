// State probes: the values an expect_state step reads from the running game (the scene, stored
// settings, objects' activity, pose and component fields, game-wide values).
#include "app/sim/scenario/StateProbes.h"

#include <cmath>

#include "app/sim/scenario/TraceMatch.h"
#include "engine/core/Globals.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"

namespace phsim {

// Compares the values a scenario expects with those of the running world and words the first
// mismatch. CheckState takes each key by its prefix, reads the matching value into `got` and lets
// Same decide, except for positions and angles, which have tolerances of their own. Object keys go
// through AnyObject, and when the name does not resolve, ComponentField reads a component's field
// instead. Both helpers that return text use an empty string for success, so a new branch must
// return a message, continue, or fill `got` for the shared comparison at the end of the loop.
ph::GameObject* AnyObject(ph::World& world, const std::string& name) {
    // Objects waiting to be destroyed are passed over, so a replacement with the same name can be
    // found.
    for (auto& g : world.allObjects())
        if (!g->isDestroyPending() && (g->name() == name || g->path() == name)) return g.get();
    return nullptr;
}

namespace {

// A scalar field of the first component of that class on the object.
std::string ComponentField(ph::World& world, const std::string& objectName,
                           const std::string& className, const std::string& fieldName, json& got) {
    ph::GameObject* g = AnyObject(world, objectName);
    if (!g) return "no object named '" + objectName + "'";
    for (const auto& c : g->components()) {
        // The class name must match exactly. The first component that matches settles the answer,
        // even when the field is missing from it.
        if (c->classInfo().name() != className) continue;
        const ph::FieldInfo* f = c->classInfo().findField(fieldName);
        if (!f || f->isList) return className + " has no single-valued field " + fieldName;
        void* p = f->scalar(*c);
        // The kind must be tested before the untyped pointer is cast. An enum is read as its int,
        // so a scenario writes the number and not the enumerator's name.
        switch (f->kind) {
            case ph::FieldKind::Bool:
                got = *static_cast<bool*>(p);
                return {};
            case ph::FieldKind::Int:
            case ph::FieldKind::Enum:
                got = *static_cast<int*>(p);
                return {};
            case ph::FieldKind::Float:
                got = *static_cast<float*>(p);
                return {};
            case ph::FieldKind::String:
                got = *static_cast<std::string*>(p);
                return {};
            default:
                return "field " + fieldName + " is not a bool, number or text";
        }
    }
    return "'" + objectName + "' has no " + className;
}

}  // namespace

std::string CheckState(ph::World& world, const json& want) {
    // The JSON object iterates in sorted key order, so the difference reported is the first by
    // key, not the first written in the file.
    for (auto it = want.begin(); it != want.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        json got;
        if (key == "scene") {
            got = world.activeSceneName();
        } else if (key.rfind("prefs.", 0) == 0) {
            std::string pref = key.substr(6);
            // A key the store does not hold stays null, so expecting null checks that a setting is
            // absent.
            got = nullptr;
            for (const ph::StoreEntry& e : world.store().entries()) {
                if (e.key != pref) continue;
                if (e.type == ph::StoreType::Int) got = e.i;
                if (e.type == ph::StoreType::Float) got = e.f;
                if (e.type == ph::StoreType::String) got = e.s;
            }
        } else if (key.rfind("object.", 0) == 0) {
            std::string rest = key.substr(7);
            // Splitting at the last dot lets object names contain dots: "object.Door.active" gives
            // the name "Door" and the property "active".
            auto dot = rest.rfind('.');
            if (dot == std::string::npos) return key + ": expected object.NAME.active or .position";
            std::string name = rest.substr(0, dot), prop = rest.substr(dot + 1);
            ph::GameObject* g = AnyObject(world, name);
            auto dot2 = name.rfind('.');
            // "object.Door.Lock.open" first gives the name "Door.Lock" and the property "open". If
            // no such object exists, the name is split again and field "open" of component Lock on
            // "Door" is read. An object really named "Door.Lock" takes precedence.
            if (!g && dot2 != std::string::npos) {
                // object.NAME.Component.field
                std::string problem =
                    ComponentField(world, name.substr(0, dot2), name.substr(dot2 + 1), prop, got);
                if (!problem.empty()) return key + ": " + problem;
                if (!Same(value, got))
                    return key + " is " + Text(got) + ", expected " + Text(value);
                continue;
            }
            if (!g) return key + ": no object named '" + name + "'";
            if (prop == "active") {
                got = g->activeSelf();
            } else if (prop == "position") {
                ph::Vec3 p = g->transform().position();
                // The shape is tested before the elements are read, and the float limit keeps the
                // narrowing below in range.
                if (!IsVec(value, 3, kFloatMax)) return key + ": expected [x, y, z]";
                ph::Vec3 w{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
                // The tolerance is on the straight-line distance, not on each axis: being off by
                // 0.04 on both x and z gives about 0.057 and fails.
                if (ph::Distance(p, w) > 0.05f)
                    return key + ": is [" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                           ", " + std::to_string(p.z) + "], expected " + Text(value);
                continue;
            } else if (prop == "localEulerAngles") {
                // Degrees, each angle compared on the circle (359.9 matches -0.1).
                if (!IsVec(value, 3, kFloatMax)) return key + ": expected [x, y, z]";
                ph::Vec3 e = g->transform().localEulerAngles();
                const float a[3] = {e.x, e.y, e.z};
                for (int i = 0; i < 3; ++i) {
                    // fmod leaves a difference between -360 and 360, and the next two lines fold
                    // it into -180 to 180. For 359.8 against 0.1 the difference is 359.7, which
                    // folds to about -0.3 and passes.
                    float d = std::fmod(a[i] - value[i].get<float>(), 360.0f);
                    if (d > 180) d -= 360;
                    if (d < -180) d += 360;
                    if (std::fabs(d) > 0.5f)
                        return key + ": is [" + std::to_string(e.x) + ", " + std::to_string(e.y) +
                               ", " + std::to_string(e.z) + "], expected " + Text(value);
                }
                continue;
            } else {
                return key + ": expected object.NAME.active, .position or .localEulerAngles";
            }
        } else {
            auto& globals = ph::Globals::all();
            auto g = globals.find(key);
            if (g == globals.end()) return key + ": unknown game-wide value";
            // Game-wide values are handed over as JSON text, so they are parsed before Same can
            // compare them by type.
            got = json::parse(g->second.get());
        }
        if (!Same(value, got)) return key + " is " + Text(got) + ", expected " + Text(value);
    }
    return {};
}

}  // namespace phsim
