// The content loader's own descriptions of a parsed file (objects, components, field settings,
// the references and template uses found in it) and the helpers its parts share: value reads,
// file reads and the limits of a build. Only engine/data's sources include it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"
#include "engine/data/Content.h"

namespace ph {

using json = nlohmann::json;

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

// What a file may give an object of its own, or an override give an object of a template copy.
struct ObjectProps {
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;
};

// One entry of an instance's "overrides": fields of a component ("Label/Text": {...}, "Item":
// {...}) or the properties of an object ("Model": {"scale": [...]}) inside the copy.
struct OverrideDesc {
    std::string key;   // as written: "Label/Text"
    std::string path;  // the object inside the copy, relative to its root ("" for the root)
    const ClassInfo* cls = nullptr;  // the component whose fields are set; null: object props
    std::vector<FieldSetting> fields;
    ObjectProps props;
};

struct ObjectDesc : ObjectProps {
    std::string name;
    std::string path;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string templateName;  // an instance of this template
    std::vector<OverrideDesc> overrides;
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

namespace content {

// Children of children...: far more than any house needs, few enough for the readers and
// builders that walk the tree recursively.
constexpr int kMaxObjectDepth = 64;
// Templates copied inside template copies, and the objects one scene or copy may make in all:
// a few templates that copy one another several times each would otherwise multiply without end.
constexpr int kMaxTemplateNesting = 16;
constexpr size_t kMaxBuiltObjects = 20000;

// Value reads shared by the parser and the builder; nullopt when the value is not of the form.
std::optional<Vec3> ReadVec3(const json& v);
std::optional<Color> ReadColor(const json& v);
std::optional<int> ReadInt(const json& v);
std::optional<int> ReadEnum(const FieldInfo& f, const json& v);
bool IsRefKind(FieldKind k);
// The path a reference names: "." is the object `base` itself, "./A/B" below it, ".." its
// parent, "../C" a sibling; any other path is returned as written. Nothing (with `why`) for a
// relative path that climbs above the top of the file or has an empty step.
std::optional<std::string> ResolveRefPath(const std::string& base, const std::string& ref,
                                          std::string& why);
// `child` joined below `path` ("" is the top).
std::string JoinPath(const std::string& path, const std::string& child);
// Why `v` cannot fill one element of field `f` (empty when it can).
std::string CheckElement(const FieldInfo& f, const json& v);

// Reads a file whole, refusing a directory or a FIFO in its place.
bool ReadFile(const std::string& path, std::string& out);
// Parses JSON text; a problem becomes a DataError naming the file.
std::optional<json> ParseJsonFile(const std::string& file, const std::string& text,
                                  std::vector<DataError>& errors);

}  // namespace content

}  // namespace ph
