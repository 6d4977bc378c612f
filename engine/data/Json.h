// Reading JSON text for the loaders (content files, the desktop game's settings and atlas): one
// parse that never throws and refuses what the rest of the code could not walk safely (nesting
// too deep, a number too large), value descriptions of bounded size for error messages, and
// number reads that refuse what does not fit the field instead of wrapping.
//
// Only loaders' source files include this; no header the game sees exposes the JSON library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ph {

using Json = nlohmann::json;

// How deep arrays and objects may sit inside one another. Deeper text is refused by the parse, so
// every later walk of a value (copies, comparisons, our own readers) stays this shallow.
constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`. Returns an empty string, or why the text is not usable, starting
// "invalid JSON: " ("invalid JSON: parse error at line 1, column 28: ...", "invalid JSON: number
// overflow parsing '1e999'", "invalid JSON: arrays and objects nest deeper than 256 levels").
std::string ParseJson(std::string_view text, Json& out);

// Reads the file at `path` and parses it as ParseJson does; "cannot read the file" when it
// cannot be opened or read.
std::string ReadJsonFile(const std::string& path, Json& out);

// The paths of the `.json` files in `dir` (and, when `recursive`, in its subfolders), sorted;
// none when there is no such folder.
std::vector<std::string> JsonFilesIn(const std::string& dir, bool recursive = false);

// At most 40 characters of the value as compact JSON, "..." when cut; its cost does not depend
// on the size or depth of the value.
std::string JsonPreview(const Json& v);
// The value's kind and preview, for "expected ..., got " messages: `a string "many"`.
std::string DescribeJson(const Json& v);

// A whole number within lo..hi; nothing for a fraction, another type or a number out of range.
std::optional<int64_t> JsonInteger(const Json& v, int64_t lo, int64_t hi);
// A number that fits a float (finite, within ±FLT_MAX); nothing otherwise.
std::optional<float> JsonFloat(const Json& v);

}  // namespace ph
