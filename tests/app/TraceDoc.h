// A test helper shared by the app suites: docs/trace.md's table of event kinds, read into the
// fields each kind (and each variant of it) carries, and a check of one trace line against it.
#pragma once

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace phtest {

// One row of the table: a kind, or one variant of it (the lines whose `variantField` has one of
// `variantValues`), and its fields with their types.
struct TraceShape {
    std::string variantField;  // empty: the kind has one row
    std::set<std::string> variantValues;
    std::map<std::string, std::string> fields;  // name -> text, number, integer, bool, xyz
};

struct TraceDoc {
    std::map<std::string, std::vector<TraceShape>> kinds;
    std::vector<std::string> problems;  // rows that could not be read
};

inline std::vector<std::string> SplitCells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell.push_back(row[i]);
        }
    }
    return cells;
}

inline std::vector<std::string> Quoted(const std::string& cell) {
    std::vector<std::string> out;
    static const std::regex kQuoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kQuoted);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Reads the rows of the table headed `| kind | variant | fields | emitted when |`.
inline TraceDoc ParseTraceDoc(const std::string& markdown) {
    TraceDoc doc;
    std::istringstream in(markdown);
    std::string line;
    bool inTable = false;
    static const std::regex kField("^\\s*`([a-z_0-9]+)` (text|number|integer|bool|xyz)\\s*$");
    static const std::regex kVariant("^\\s*`([a-z_]+)`: (.+)$");
    while (std::getline(in, line)) {
        if (line.rfind("| kind | variant | fields |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = SplitCells(line);
        const std::vector<std::string> kind =
            cells.empty() ? std::vector<std::string>{} : Quoted(cells[0]);
        if (cells.size() < 4 || kind.size() != 1) {
            doc.problems.push_back("a row without one kind: " + line);
            continue;
        }
        TraceShape shape;
        std::smatch m;
        if (cells[1].find('`') != std::string::npos) {
            if (!std::regex_match(cells[1], m, kVariant)) {
                doc.problems.push_back(kind[0] + ": a variant not written `field`: `value`, ...");
                continue;
            }
            shape.variantField = m[1];
            for (const std::string& v : Quoted(m[2])) shape.variantValues.insert(v);
        }
        std::stringstream fields(cells[2]);
        std::string field;
        while (std::getline(fields, field, ',')) {
            if (std::regex_match(field, m, kField))
                shape.fields[m[1]] = m[2];
            else
                doc.problems.push_back(kind[0] + ": a field not written `name` type: " + field);
        }
        std::vector<TraceShape>& rows = doc.kinds[kind[0]];
        for (const TraceShape& other : rows) {
            if (other.variantField != shape.variantField || shape.variantField.empty())
                doc.problems.push_back(kind[0] + ": its rows do not name one variant field");
            for (const std::string& v : shape.variantValues)
                if (other.variantValues.contains(v))
                    doc.problems.push_back(kind[0] + ": variant " + v + " has two rows");
        }
        rows.push_back(std::move(shape));
    }
    return doc;
}

inline bool HasType(const nlohmann::json& v, const std::string& type) {
    if (type == "text") return v.is_string();
    if (type == "number") return v.is_number();
    if (type == "integer") return v.is_number_integer();
    if (type == "bool") return v.is_boolean();
    if (type == "xyz") {
        if (!v.is_array() || v.size() != 3) return false;
        for (const auto& c : v)
            if (!c.is_number()) return false;
        return true;
    }
    return false;
}

// Empty when `line` is an event of a documented kind with exactly its row's fields and types;
// otherwise what does not fit.
inline std::string CheckTraceLine(const TraceDoc& doc, std::string_view line) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) return "not a JSON object";
    for (const char* stamp : {"frame", "t", "kind"})
        if (!e.contains(stamp)) return std::string("no '") + stamp + "'";
    if (!e["frame"].is_number_integer() || !e["t"].is_number() || !e["kind"].is_string())
        return "frame, t or kind of the wrong type";
    const std::string kind = e["kind"];
    auto rows = doc.kinds.find(kind);
    if (rows == doc.kinds.end()) return "kind '" + kind + "' is not documented";
    const TraceShape* shape = nullptr;
    for (const TraceShape& row : rows->second) {
        if (row.variantField.empty()) {
            shape = &row;
            break;
        }
        auto v = e.find(row.variantField);
        if (v != e.end() && v->is_string() && row.variantValues.contains(v->get<std::string>())) {
            shape = &row;
            break;
        }
    }
    if (!shape) return "kind '" + kind + "': a variant the table does not list";
    for (const auto& [name, type] : shape->fields) {
        auto v = e.find(name);
        if (v == e.end()) return "kind '" + kind + "': no field '" + name + "'";
        if (!HasType(*v, type)) return "kind '" + kind + "': '" + name + "' is not " + type;
    }
    for (const auto& [name, value] : e.items()) {
        if (name == "frame" || name == "t" || name == "kind") continue;
        if (!shape->fields.contains(name))
            return "kind '" + kind + "': field '" + name + "' is not documented";
    }
    return {};
}

}  // namespace phtest
