// The content library: loading a content folder, the checks across its files, and the read-only
// view the content checker takes of it.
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
#include "engine/data/internal/ContentDesc.h"

namespace ph {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace content;

// Parts are joined with ": " and an empty path or field drops out along with its separator, so a
// file-level error reads "file: message" with no stray colons between.
std::string DataError::text() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    out += ": " + message;
    return out;
}

// ---------------------------------------------------------------- loading

namespace {
// The list is a function-local static, built on the first call, so a check registered from another
// file's static initializer finds it ready whatever order those initializers run in.
std::vector<ContentCheck>& ContentChecks() {
    static std::vector<ContentCheck> checks;
    return checks;
}
}  // namespace

// Checks stay registered for the life of the process and run in the order they were added, on each
// load() that gets as far as its last step. Nothing filters duplicates: a check added twice runs
// twice.
void AddContentCheck(ContentCheck check) {
    ContentChecks().push_back(std::move(check));
}

// Both are defined here rather than in the header because FileDesc is only declared there, and the
// unique_ptr members need the complete type to destroy what they hold.
ContentLibrary::ContentLibrary() = default;
ContentLibrary::~ContentLibrary() = default;

// Errors and result are separate outcomes: whatever description parseFile yields is stored,
// replacing a scene of the same name, while a null one leaves an earlier entry in place. With no
// file given, errors name the source as "scene NAME".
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

// A build list that can't be read or has the wrong shape ends the load at once. After that, a bad
// entry or file adds an error and the loop moves on, so one load reports problems from many files.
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
    // Cleared only after the new list has proved to be an array, so the early returns above leave
    // the previous build list as it was.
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
        // The name is listed once its file could be read, before parsing. The build list can
        // therefore hold a name that hasScene() denies, when parseFile gives no description; the
        // errors returned tell the caller so.
        buildList_.push_back(name);
        append(addScene(name, sceneText, file));
    }
    // Templates may sit in subfolders (levels/E1/, houses/, ui/); a template is known by its
    // file's name alone, so two files of one name would make a copy depend on the walk order.
    std::map<std::string, std::string> templateFiles;
    for (const std::string& file :
         JsonFilesIn((fs::path(dir) / "templates").string(), /*recursive=*/true)) {
        // The stem drops folder and extension: templates/levels/E1/Door.json is known as "Door".
        const std::string name = fs::path(file).stem().string();
        // emplace keeps the first file met under a name, so on a clash it->second is that earlier
        // file and the later one is skipped. The name is claimed before the file is read, so an
        // unreadable first file still claims it.
        if (auto [it, fresh] = templateFiles.emplace(name, file); !fresh) {
            errors.push_back({file, "", "",
                              "another template is named '" + name + "' (" + it->second +
                                  "): template names are unique across the subfolders"});
            continue;
        }
        std::string t;
        if (!ReadFile(file, t)) {
            errors.push_back({file, "", "", "cannot read the file"});
            continue;
        }
        append(addTemplate(name, t, file));
    }
    // References between files can only be judged once the scenes and templates are in, hence
    // after both loops. The registered checks follow and receive this library even when errors
    // were already found.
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
    // The object's slot is taken before anything under it, which puts parents ahead of children.
    // It is kept as an index because later growth of `out` may move the elements and would leave a
    // reference dangling.
    const size_t self = out.size();
    out.push_back({});
    out[self].path = path;
    if (!d.templateName.empty() && expandable(d.templateName)) {
        auto t = templates.find(d.templateName);
        if (t != templates.end() && !t->second->objects.empty()) {
            const ObjectDesc& root = t->second->objects[0];
            std::vector<ContentObjectInfo> copy;
            // The template is expanded into a list of its own, under its root's name, so the
            // overrides below can match objects of this copy alone. Passing false for `own` marks
            // its tags and layers as coming from the template.
            ExpandObject(root, root.name, templates, expandable, false, copy);
            // Swaps the template root's name for the instance's path. With root "Door" placed at
            // "House/Front", "Door/Handle" loses its first 4 characters and becomes
            // "House/Front/Handle", and the root itself becomes "House/Front".
            for (auto& o : copy) o.path = path + o.path.substr(root.name.size());
            copy[0].tagWritten = copy[0].layerWritten = false;
            for (const OverrideDesc& o : d.overrides) {
                // Overrides with a class set component fields, which these records don't hold;
                // they are listed by DescribeSettings instead. Here only a tag or layer matters.
                if (o.cls || (!o.props.tag && !o.props.layer)) continue;
                const std::string target = JoinPath(path, o.path);
                for (ContentObjectInfo& info : copy) {
                    if (info.path != target) continue;
                    if (o.props.tag) {
                        info.tag = *o.props.tag;
                        // An override counts as written here only when the instance itself stands
                        // in the file being expanded. One inside a nested template changes the
                        // value but leaves the flag false.
                        info.tagWritten = own;
                    }
                    if (o.props.layer) {
                        info.layer = *o.props.layer;
                        info.layerWritten = own;
                    }
                }
            }
            out[self] = std::move(copy[0]);
            out.insert(out.end(), std::make_move_iterator(copy.begin() + 1),
                       std::make_move_iterator(copy.end()));
        }
    }
    // Taken only now that the copy has been inserted, and not to be used after the loop over the
    // children, whose recursion can reallocate `out` again.
    ContentObjectInfo& info = out[self];
    // The instance's own tag and layer are applied after the copy and its overrides, so they win
    // over both.
    if (d.tag) {
        info.tag = *d.tag;
        info.tagWritten = own;
    }
    if (d.layer) {
        info.layer = *d.layer;
        info.layerWritten = own;
    }
    // Appended, not assigned: a template copy's classes are already in the list and stay first,
    // followed by the components the instance adds.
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

// The string "Idle" gives Idle without quotes, {"ref": "House/Door"} gives House/Door, null gives
// an empty string, and other values are dumped as JSON, so 2.5 gives 2.5.
std::string ValueText(const json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() && v.contains("ref") && v["ref"].is_string())
        return v["ref"].get<std::string>();
    return v.dump();
}

// Walks the objects as written, without expanding templates, so a template's settings are listed
// once under its own file however many copies exist. For each object the overrides come first,
// then its components, then its children.
void DescribeSettings(const ObjectDesc& d, std::vector<ContentSettingInfo>& out) {
    auto add = [&](const ClassInfo* cls, int component, const FieldSetting& s,
                   const std::string& path) {
        ContentSettingInfo info;
        info.objectPath = path;
        info.cls = cls;
        info.component = component;
        info.field = s.field;
        info.label = s.label;
        // A list field holding an array gives one text per element, so an empty array gives no
        // values at all, while a null value in a scalar field gives one empty text.
        if (s.field->isList && s.value.is_array()) {
            for (const json& e : s.value) info.values.push_back(ValueText(e));
        } else {
            info.values.push_back(ValueText(s.value));
        }
        out.push_back(std::move(info));
    };
    for (const OverrideDesc& o : d.overrides)
        for (const FieldSetting& s : o.fields) add(o.cls, -1, s, JoinPath(d.path, o.path));
    // The index is the component's position in this object's own "components"; components that
    // come from a template copy are not counted.
    for (size_t i = 0; i < d.components.size(); ++i)
        for (const FieldSetting& s : d.components[i].fields)
            add(d.components[i].cls, static_cast<int>(i), s, d.path);
    for (const ObjectDesc& child : d.children) DescribeSettings(child, out);
}

// Collects settings of `field` on classes that are `cls` or derive from it. Only values that are
// JSON strings are taken; nulls, references and lists are passed over.
void AddUses(const std::string& file, const ObjectDesc& d, const ClassInfo& cls,
             std::string_view field, std::vector<FieldUse>& out) {
    auto note = [&](const ClassInfo& owner, const std::vector<FieldSetting>& settings,
                    const std::string& path) {
        if (!owner.isA(cls)) return;
        for (const FieldSetting& s : settings)
            if (s.field->name == field && s.value.is_string())
                out.push_back({file, path, s.label, s.value.get<std::string>()});
    };
    for (const ComponentDesc& c : d.components) note(*c.cls, c.fields, d.path);
    // An override without a class sets properties of the object itself, so it has no component
    // field to match and no class to dereference.
    for (const OverrideDesc& o : d.overrides)
        if (o.cls) note(*o.cls, o.fields, JoinPath(d.path, o.path));
    for (const ObjectDesc& child : d.children) AddUses(file, child, cls, field, out);
}

}  // namespace

// Reads the files unexpanded: a text set inside a template is reported once, with the template's
// file, and an instance's override separately with the file that writes it. Scenes come before
// templates, each in name order.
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

// An instance is not counted as plain because the template's own count already includes its root.
// A plain root with one plain child and two instances of Lamp gives plain = 2 and instances =
// {Lamp, Lamp}. Children written under an instance are walked too.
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

// Costs add up from the inside out. If Lamp has 2 plain objects, a Room with 3 plain objects and
// two Lamps costs 3 + 2 + 2 = 7 at nesting 2, and a House with 1 plain object and four Rooms costs
// 1 + 28 = 29 at nesting 3.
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
    // Edges go from a template to those it instances, one per instance. Names the library doesn't
    // hold get no edge, so the walk meets only valid indices.
    std::vector<std::vector<size_t>> out(n);
    for (size_t v = 0; v < n; ++v)
        for (const std::string& t : shapes[v].instances)
            if (auto it = indexOf.find(t); it != indexOf.end()) out[v].push_back(it->second);

    std::vector<TemplateCost> cost(n);
    // An order of -1 means not yet visited. `low` is the smallest visiting order a template is
    // known to reach within its unfinished component; where it still equals the template's own
    // order, that template was the first of its component to be entered.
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
                // The edge counter is advanced before visit(), which pushes onto `walk` and may
                // move its elements. When the inner template is done, the walk resumes here at the
                // next edge.
                const size_t w = out[v][walk.back().second++];
                if (order[w] < 0)
                    visit(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], order[w]);
                continue;
            }
            walk.pop_back();
            // Hands the finished template's `low` up to the one that led to it, as a recursive
            // version would on return. Without it a cycle longer than one step would go unnoticed.
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[v]);
            // This template can reach one entered earlier, so it stays on the component stack
            // until that one closes the group.
            if (low[v] != order[v]) continue;
            std::vector<size_t> members;
            size_t m;
            do {
                m = component.back();
                component.pop_back();
                onStack[m] = false;
                members.push_back(m);
            } while (m != v);
            // Two or more members instance each other in a ring. A lone member is cyclic only if
            // it has an edge to itself, which the component's size can't show.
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
                // The sum is held at one past the limit, enough to tell that it was exceeded.
                // Without the cap, 30 templates each holding two copies of the next would already
                // pass a billion, and longer chains could overflow.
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

// Cyclic templates are found first because ExpandFile would never return on one; an instance of
// such a template, or of an unknown one, is described as a single object with just what the
// instance itself writes.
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
    // `costs` is built from this same map and has an entry for each template, so at() can't throw.
    // The error points at the template's root object when it has one.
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
        // A template adds a level of its own, since it will be copied as well. An instance of
        // nesting 2 gives 2 in a scene but 3 in a template.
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
        // Unknown names are reported before the early return below, so a cyclic or too large file
        // still gets these errors.
        for (const TemplateUse& t : f.templates) {
            if (!templates_.count(t.name))
                errors.push_back(
                    {f.file, t.objectPath, t.label, "unknown template '" + t.name + "'"});
        }
        // Must come before ExpandFile, which would otherwise create all those objects. Skipping
        // the file also leaves its overrides and references unchecked until the size or cycle is
        // dealt with.
        if (cyclic || tooLarge(f)) return;  // a cyclic template is reported above
        PathMap paths;
        for (ContentObjectInfo& o : ExpandFile(f, templates_, expandable)) {
            // Objects that share a path share one entry with their classes merged, so an override
            // or reference to that path is accepted if at least one of them has the component.
            auto& classes = paths[o.path];
            classes.insert(classes.end(), o.classes.begin(), o.classes.end());
        }
        // Every override meets an object of the copy, and a component override its component.
        const std::function<void(const ObjectDesc&)> checkOverrides = [&](const ObjectDesc& d) {
            for (const OverrideDesc& o : d.overrides) {
                const std::string target = JoinPath(d.path, o.path);
                // The instance's path comes from the file as written, while `paths` has the copies
                // expanded, so an override of "Handle" on "House/Front" is looked up as
                // "House/Front/Handle". isA lets an override name a base class of the component
                // that is there.
                auto it = paths.find(target);
                if (it == paths.end()) {
                    errors.push_back(
                        {f.file, d.path, "overrides." + o.key,
                         "the copy of '" + d.templateName + "' has no object '" + o.path + "'"});
                } else if (o.cls &&
                           std::none_of(it->second.begin(), it->second.end(),
                                        [&](const ClassInfo* c) { return c->isA(*o.cls); })) {
                    errors.push_back({f.file, d.path, "overrides." + o.key,
                                      "the copy of '" + d.templateName + "' has no " +
                                          o.cls->name() + " component on '" +
                                          (o.path.empty() ? d.name : o.path) + "'"});
                }
            }
            for (const ObjectDesc& child : d.children) checkOverrides(child);
        };
        for (const ObjectDesc& o : f.objects) checkOverrides(o);
        for (const RefUse& r : f.refs) {
            if (!r.target.empty() && r.target[0] == '/') continue;  // the scene's, checked on use
            auto it = paths.find(r.target);
            if (it == paths.end()) {
                errors.push_back({f.file, r.objectPath, r.label,
                                  "dangling reference: no object '" + r.target + "' in this file"});
                continue;
            }
            // Without a class the object's existence is enough. With one, a component of that
            // class or of a class derived from it satisfies the reference.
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
    // Scenes are not part of the template graph and have no cost entry, so they are never cyclic;
    // one that instances a cyclic template is still checked, with that instance left unexpanded.
    for (auto& [name, f] : scenes_) checkFile(*f, false);
    for (auto& [name, f] : templates_) checkFile(*f, costs.at(name).cyclic);
    return errors;
}

// A variable that is set but empty counts as unset. After it comes the path compiled in through
// PH_SOURCE_CONTENT_DIR, and in builds without that a relative "content", which depends on the
// working directory. Whether the folder exists is not tested here; load() reports an unreadable
// build list.
std::string DefaultContentDir() {
    if (const char* env = std::getenv("PH_CONTENT_DIR"); env && *env) return env;
#ifdef PH_SOURCE_CONTENT_DIR
    return PH_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace ph
