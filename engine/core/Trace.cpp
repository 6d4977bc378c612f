// Trace events as JSON lines.
#include "engine/core/Trace.h"

#include <charconv>
#include <cmath>

#include "engine/core/MainThread.h"
#include "engine/core/Utf8.h"

namespace ph {

void AppendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        // Plain char may be signed; the unsigned copy makes the range tests and the hex digit
        // lookup work for bytes from 0x80 up.
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // JSON text is UTF-8: a byte that starts no well-formed sequence (a file's stray
            // byte quoted in a message, say) becomes U+FFFD instead of breaking the line.
            size_t n = Utf8SequenceLength(s, i);
            // Only the one bad byte is replaced; the loop goes on with the byte after it.
            if (n == 0) {
                out += kUtf8Replacement;
            } else {
                out.append(s.substr(i, n));
                // The loop's own ++i takes the last step: a 3-byte sequence adds 2 here.
                i += n - 1;
            }
            continue;
        }
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

// A template so that a float is printed at its own precision: to_chars writes the shortest text
// that reads back to the same value, so 0.1f gives 0.1, where widening it to double first would
// give 0.10000000149011612.
template <class F>
static void AppendNumber(std::string& out, F v) {
    if (!std::isfinite(v)) {
        out += "null";  // JSON has no infinities
        return;
    }
    // -0.0 compares equal to 0, so the assignment drops its sign.
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void AppendJsonNumber(std::string& out, double v) {
    AppendNumber(out, v);
}
void AppendJsonNumber(std::string& out, float v) {
    AppendNumber(out, v);
}

// Opens the JSON object and leaves it open for the fields that follow; send() adds the closing
// brace. A null trace is allowed: frame and time read 0 and send() drops the text.
TraceEvent::TraceEvent(Trace* trace, std::string_view kind) : trace_(trace) {
    if (trace) PH_ASSERT_MAIN_THREAD("the trace");
    text_.reserve(96);
    text_ += "{\"frame\":";
    text_ += std::to_string(trace ? trace->frame() : 0);
    text_ += ",\"t\":";
    // Rounded to the microsecond so accumulated frame times print cleanly.
    double t = trace ? std::round(trace->time() * 1e6) / 1e6 : 0.0;
    AppendJsonNumber(text_, t);
    text_ += ",\"kind\":";
    AppendJsonString(text_, kind);
}

// The leading comma needs no first-field case, because the constructor has already written three
// fields. Repeated keys are not detected.
void TraceEvent::key(std::string_view k) {
    text_.push_back(',');
    AppendJsonString(text_, k);
    text_.push_back(':');
}

TraceEvent& TraceEvent::str(std::string_view k, std::string_view value) {
    key(k);
    AppendJsonString(text_, value);
    return *this;
}
TraceEvent& TraceEvent::num(std::string_view k, double value) {
    key(k);
    AppendJsonNumber(text_, value);
    return *this;
}
TraceEvent& TraceEvent::num(std::string_view k, float value) {
    key(k);
    AppendJsonNumber(text_, value);
    return *this;
}
TraceEvent& TraceEvent::integer(std::string_view k, int64_t value) {
    key(k);
    text_ += std::to_string(value);
    return *this;
}
TraceEvent& TraceEvent::boolean(std::string_view k, bool value) {
    key(k);
    text_ += value ? "true" : "false";
    return *this;
}
TraceEvent& TraceEvent::vec3(std::string_view k, float x, float y, float z) {
    key(k);
    text_.push_back('[');
    AppendJsonNumber(text_, x);
    text_.push_back(',');
    AppendJsonNumber(text_, y);
    text_.push_back(',');
    AppendJsonNumber(text_, z);
    text_.push_back(']');
    return *this;
}
// The text goes in unescaped and unchecked, so it must be one complete JSON value or the whole
// line breaks.
TraceEvent& TraceEvent::raw(std::string_view k, std::string_view json) {
    key(k);
    text_ += json;
    return *this;
}

void TraceEvent::send() {
    if (!trace_) return;
    text_.push_back('}');
    Trace* t = trace_;
    // Cleared before the line goes out, so a second send() does nothing; text_ has been moved from
    // by then.
    trace_ = nullptr;
    t->emitLine(std::move(text_));
}

int Trace::addSink(Sink sink) {
    PH_ASSERT_MAIN_THREAD("the trace");
    // Ids count up apart from positions in sinks_, so an id still finds its entry after others are
    // erased.
    int id = nextSink_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Trace::removeSink(int id) {
    PH_ASSERT_MAIN_THREAD("the trace");
    // An unknown id matches nothing and changes nothing.
    std::erase_if(sinks_, [id](const SinkEntry& s) { return s.id == id; });
}

void Trace::emitLine(std::string line) {
    PH_ASSERT_MAIN_THREAD("the trace");
    // Sinks may add or remove sinks while handling a line: iterate over a copy.
    if (!sinks_.empty()) {
        // A sink added while a line is handled first sees the next line, and one removed meanwhile
        // still gets this one.
        std::vector<SinkEntry> sinks = sinks_;
        for (auto& s : sinks) s.sink(line);
    }
    // Comes last because it moves the line away. A line emitted by a sink during the loop is
    // therefore stored ahead of the one that caused it.
    if (keep_) lines_.push_back(std::move(line));
}

}  // namespace ph
