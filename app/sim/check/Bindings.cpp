// Methods bound by name in content: a component's field pair <event>Targets (objects) and
// <event>Methods (names), entry i calling methods[i] on the components of targets[i] (a
// Button's onClickTargets/onClickMethods, an Interactable's onInteractTargets/...Methods).
// Each target must exist and carry a component that registers the method.
#include <algorithm>
#include <map>
#include <tuple>

#include "app/sim/check/CheckContext.h"
#include "app/sim/check/Receivers.h"

namespace phcheck {

namespace {

constexpr std::string_view kTargets = "Targets";
constexpr std::string_view kMethods = "Methods";

// The event name when `field` is one half of a binding pair on `cls`, else empty.
std::string BindingEvent(const ph::ClassInfo& cls, const ph::FieldInfo& field) {
    const std::string& name = field.name;
    auto half = [&](std::string_view suffix, ph::FieldKind kind) {
        return field.isList && field.kind == kind && name.size() > suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    std::string event, other;
    ph::FieldKind otherKind = ph::FieldKind::String;
    if (half(kTargets, ph::FieldKind::ObjectRef)) {
        event = name.substr(0, name.size() - kTargets.size());
        other = event + std::string(kMethods);
        otherKind = ph::FieldKind::String;
    } else if (half(kMethods, ph::FieldKind::String)) {
        event = name.substr(0, name.size() - kMethods.size());
        other = event + std::string(kTargets);
        otherKind = ph::FieldKind::ObjectRef;
    } else {
        return {};
    }
    const ph::FieldInfo* pair = cls.findField(other);
    return pair && pair->isList && pair->kind == otherKind ? event : std::string();
}

struct Binding {
    const ph::ContentSettingInfo* targets = nullptr;
    const ph::ContentSettingInfo* methods = nullptr;
};

void CheckBinding(CheckContext& ctx, const ph::ContentFileInfo& file, const std::string& event,
                  const Binding& b) {
    static const std::vector<std::string> kNone;
    const auto& targets = b.targets ? b.targets->values : kNone;
    const auto& methods = b.methods ? b.methods->values : kNone;
    const ph::ContentSettingInfo& any = b.methods ? *b.methods : *b.targets;
    const std::string targetsLabel = any.cls->name() + "." + event + std::string(kTargets);
    const std::string methodsLabel = any.cls->name() + "." + event + std::string(kMethods);
    if (targets.size() != methods.size())
        ctx.report(file.file, any.objectPath, methodsLabel,
                   std::to_string(methods.size()) + " methods for " +
                       std::to_string(targets.size()) +
                       " targets: the unpaired entries are never called");
    for (size_t i = 0; i < std::min(targets.size(), methods.size()); ++i) {
        const std::string& target = targets[i];
        const std::string& method = methods[i];
        const std::string at = "[" + std::to_string(i) + "]";
        if (method.empty()) {
            ctx.report(file.file, any.objectPath, methodsLabel + at, "the method name is empty");
            continue;
        }
        if (target.empty()) {
            ctx.report(file.file, any.objectPath, targetsLabel + at,
                       "no target: '" + method + "' is called on nothing");
            continue;
        }
        // Where the target is looked up: this file, or for a scene path the scenes this file
        // is built into. A target missing there is reported by the reference checks.
        std::vector<std::pair<const ph::ContentFileInfo*, std::string>> places;
        if (target[0] == '/') {
            for (const ph::ContentFileInfo* scene : file.isTemplate
                                                        ? ctx.scenesBuilding(file)
                                                        : std::vector<const ph::ContentFileInfo*>{})
                places.emplace_back(scene, target.substr(1));
        } else {
            places.emplace_back(&file, target);
        }
        for (const auto& [where, path] : places) {
            const auto* classes = ctx.classesAt(*where, path);
            if (!classes) continue;
            std::string why = MissingMethod(*classes, method, path);
            if (!why.empty()) {
                if (where != &file) why += " in scene " + where->name;
                ctx.report(file.file, any.objectPath, methodsLabel + at, why);
            }
        }
    }
}

}  // namespace

void CheckBindings(CheckContext& ctx) {
    for (const ph::ContentFileInfo& file : ctx.files()) {
        // One binding per component and event; an override fills only what it names.
        std::map<std::tuple<std::string, int, const ph::ClassInfo*, std::string>, Binding> found;
        for (const ph::ContentSettingInfo& s : file.settings) {
            const std::string event = BindingEvent(*s.cls, *s.field);
            if (event.empty()) continue;
            Binding& b = found[{s.objectPath, s.component, s.cls, event}];
            (s.field->kind == ph::FieldKind::ObjectRef ? b.targets : b.methods) = &s;
        }
        for (const auto& [key, binding] : found) {
            const bool isOverride = std::get<1>(key) < 0;
            if (isOverride && (!binding.targets || !binding.methods)) continue;
            CheckBinding(ctx, file, std::get<3>(key), binding);
        }
    }
}

}  // namespace phcheck
