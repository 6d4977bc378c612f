// The loaders' JSON parse, value previews and number reads.
#include "engine/data/Json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"

namespace ph {

namespace {

constexpr size_t kPreviewLength = 40;  // characters of a value quoted in a message
constexpr size_t kReasonLength = 200;  // characters of the library's own explanation

// The longest prefix of `s` of at most `n` bytes that does not split a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view s, size_t n) {
    if (n >= s.size()) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// `s` with every byte that is not part of a well-formed UTF-8 sequence replaced by '?'.
std::string WellFormedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // Overlong forms, surrogates and code points past U+10FFFF are not well formed either.
        if (ok && len > 1) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xC0 || c == 0xC1) && !(c == 0xE0 && c1 < 0xA0) &&
                 !(c == 0xED && c1 >= 0xA0) && !(c == 0xF0 && c1 < 0x90) &&
                 !(c == 0xF4 && c1 >= 0x90) && c <= 0xF4;
        }
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

// The library's message without its "[json.exception.parse_error.101] " prefix, cut short. It
// may quote the bytes it stopped at, which need not be text.
std::string Reason(const char* what) {
    std::string_view msg = what;
    if (auto p = msg.find("] "); p != std::string_view::npos) msg.remove_prefix(p + 2);
    std::string out = WellFormedUtf8(Utf8Prefix(msg, kReasonLength));
    if (Utf8Prefix(msg, kReasonLength).size() < msg.size()) out += "...";
    return out;
}

// A string as JSON text, from at most `room` bytes of it (enough to fill any preview).
void AppendQuoted(std::string& out, std::string_view s, size_t room) {
    // Parsed strings are valid UTF-8; a string set in code may not be, and must not throw here.
    out +=
        Json(std::string(Utf8Prefix(s, room))).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string ParseJson(std::string_view text, Json& out) {
    bool tooDeep = false;
    // Told the depth of every container as it opens; once one is too deep, nothing more is kept,
    // so the refused text costs no more memory than the rest of the file.
    const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    try {
        Json parsed = Json::parse(text.begin(), text.end(), limit);
        if (tooDeep)
            return "invalid JSON: arrays and objects nest deeper than " +
                   std::to_string(kMaxJsonDepth) + " levels";
        out = std::move(parsed);
        return {};
    } catch (const Json::exception& e) {
        return "invalid JSON: " + Reason(e.what());
    }
}

std::string ReadJsonFile(const std::string& path, Json& out) {
    std::string text, why;
    if (!ReadRegularFile(path, text, why)) return "cannot read the file: " + why;
    return ParseJson(text, out);
}

std::vector<std::string> JsonFilesIn(const std::string& dir, bool recursive) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    if (recursive) {
        // Folder links are not followed, so a link back up cannot make the walk endless.
        for (auto it = fs::recursive_directory_iterator(
                 dir, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path().string());
    } else {
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string JsonPreview(const Json& v) {
    // Written from an explicit stack and stopped as soon as the preview is full.
    struct Open {
        const Json* container;
        Json::const_iterator next;
        bool first;
    };
    std::vector<Open> stack;
    std::string out;
    auto value = [&](const Json& j) {
        if (j.is_array() || j.is_object()) {
            out += j.is_array() ? '[' : '{';
            stack.push_back({&j, j.cbegin(), true});
        } else if (j.is_string()) {
            AppendQuoted(out, j.get_ref<const std::string&>(), kPreviewLength);
        } else {
            out += j.dump();
        }
    };
    value(v);
    while (!stack.empty() && out.size() <= kPreviewLength) {
        Open& top = stack.back();
        if (top.next == top.container->cend()) {
            out += top.container->is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (!top.first) out += ',';
        top.first = false;
        const Json::const_iterator item = top.next++;
        if (top.container->is_object()) {
            AppendQuoted(out, item.key(), kPreviewLength);
            out += ':';
        }
        value(*item);  // may grow the stack: `top` is not used again
    }
    if (out.size() > kPreviewLength) out = std::string(Utf8Prefix(out, kPreviewLength - 3)) + "...";
    return out;
}

std::string DescribeJson(const Json& v) {
    const char* kind = v.is_null()             ? "null"
                       : v.is_boolean()        ? "a boolean"
                       : v.is_number_integer() ? "an integer"
                       : v.is_number()         ? "a number"
                       : v.is_string()         ? "a string"
                       : v.is_array()          ? "an array"
                                               : "an object";
    return std::string(kind) + " " + JsonPreview(v);
}

std::optional<int64_t> JsonInteger(const Json& v, int64_t lo, int64_t hi) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return std::nullopt;
        const auto n = static_cast<int64_t>(u);
        if (n < lo) return std::nullopt;
        return n;
    }
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

std::optional<float> JsonFloat(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace ph
