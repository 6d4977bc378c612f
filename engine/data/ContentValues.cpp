// The content loader's value reads: vectors, colours, integers, enum names, and whether a value
// can fill one element of a field.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/data/internal/ContentDesc.h"

namespace ph::content {

// Turns JSON values into the types of component fields and decides whether a value may fill a
// field at all. The readers return nothing for a value they can't take, and CheckElement() turns
// that into a message for the parser. The builder later calls the same readers on the stored
// values and dereferences the vector and colour results without a test, so what the check accepts
// must stay readable. The path helpers join object paths and turn relative references into paths
// from the top of the file.
std::optional<Vec3> ReadVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    auto x = JsonFloat(v[0]), y = JsonFloat(v[1]), z = JsonFloat(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

std::optional<Color> ReadColor(const json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a colour given with three parts is opaque. Numbers in an array are
        // used as they are, without clamping to 0..1.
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
        // Seven characters are '#' and three pairs of digits, nine add a pair for alpha.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char* end = nullptr;
            // Pair i starts at character 1 + 2i. "#ff8000" gives 255, 128 and 0, which become 1,
            // about 0.502 and 0.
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

// An integer is returned as it stands, whether or not it indexes enumNames. A string must match a
// name exactly and gives its position: with the names "Off" and "On", "On" reads as 1.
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

std::optional<std::string> ResolveRefPath(const std::string& base, const std::string& ref,
                                          std::string& why) {
    // Only ".", ".." and texts starting with "./" or "../" are relative. Others return unchanged,
    // including "/Root/Child", which the builder looks up in the loaded scenes. A name such as
    // "..x" is not relative either.
    if (ref != "." && ref != ".." && ref.rfind("./", 0) != 0 && ref.rfind("../", 0) != 0)
        return ref;
    std::vector<std::string> steps;
    for (size_t start = 0; start <= base.size();) {
        size_t slash = base.find('/', start);
        if (slash == std::string::npos) slash = base.size();
        if (slash > start) steps.push_back(base.substr(start, slash - start));
        start = slash + 1;
    }
    // Walks the reference from the base object: "../Gun" seen from "Player/Arm" drops "Arm", adds
    // "Gun" and gives "Player/Gun". A trailing slash leaves an empty step and is refused.
    for (size_t start = 0; start <= ref.size();) {
        size_t slash = ref.find('/', start);
        if (slash == std::string::npos) slash = ref.size();
        const std::string step = ref.substr(start, slash - start);
        start = slash + 1;
        if (step == ".") continue;
        if (step.empty()) {
            why = "reference '" + ref + "' has an empty step";
            return std::nullopt;
        }
        if (step == "..") {
            if (steps.empty()) {
                why = "reference '" + ref + "' climbs above the top of the file";
                return std::nullopt;
            }
            steps.pop_back();
        } else {
            steps.push_back(step);
        }
    }
    // The loop lets the steps run empty, since "../Door" from the top-level "Player" rightly gives
    // "Door". Ending there is an error, because ".." from "Player" names no object.
    if (steps.empty()) {
        why = "reference '" + ref + "' climbs above the top of the file";
        return std::nullopt;
    }
    std::string path;
    for (const std::string& step : steps) path = JoinPath(path, step);
    return path;
}

std::string JoinPath(const std::string& path, const std::string& child) {
    // An empty side adds no slash, so a path never begins or ends with a stray one when the base
    // or the override path is empty.
    if (path.empty()) return child;
    if (child.empty()) return path;
    return path + "/" + child;
}

// Checks one value (a list element or a scalar) against the field's kind; empty when fine.
std::string CheckElement(const FieldInfo& f, const json& v) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (v.is_boolean()) return {};
            return "expected true or false, got " + DescribeJson(v);
        case FieldKind::Int:
            if (ReadInt(v)) return {};
            if (!f.enumNames.empty() && ReadEnum(f, v)) return {};
            // An integer that still fails here can only be too large or too small, so it gets its
            // own message.
            if (v.is_number_integer())
                return "out of range for an integer field, got " + DescribeJson(v);
            return f.enumNames.empty()
                       ? "expected an integer, got " + DescribeJson(v)
                       : "expected an integer or one of the value names, got " + DescribeJson(v);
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
            // Requiring exactly one key refuses objects with extra keys. contains() comes first
            // because a const JSON object must not be indexed with a missing key.
            if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string())
                return {};
            return "expected {\"ref\": \"path/of/object\"} or null, got " + DescribeJson(v);
        case FieldKind::Template:
            // Null is allowed and becomes an empty template name in the builder.
            if (v.is_null() || v.is_string()) return {};
            return "expected a template name, got " + DescribeJson(v);
    }
    // A kind without a case above is refused here; the builder's switch would leave such a field
    // unset without a message.
    return "unsupported field kind";
}

}  // namespace ph::content
