// The trace: every observable effect as one JSON object per line, stamped with the frame and the
// scaled game time. Sinks receive each line as it is emitted (a file, the simulator's scenario
// runner, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

class Trace;

// Builds one event's JSON object field by field; emitted when sent (or destroyed).
class TraceEvent {
  public:
    TraceEvent(Trace* trace, std::string_view kind);
    TraceEvent(TraceEvent&& o) noexcept : trace_(o.trace_), text_(std::move(o.text_)) {
        o.trace_ = nullptr;
    }
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;
    TraceEvent& operator=(TraceEvent&&) = delete;
    ~TraceEvent() { send(); }

    TraceEvent& str(std::string_view key, std::string_view value);
    TraceEvent& num(std::string_view key, double value);
    TraceEvent& num(std::string_view key, float value);
    TraceEvent& integer(std::string_view key, int64_t value);
    TraceEvent& boolean(std::string_view key, bool value);
    TraceEvent& vec3(std::string_view key, float x, float y, float z);
    TraceEvent& raw(std::string_view key, std::string_view json);  // already-encoded JSON value
    void send();
    // The complete line as it is (or would be) emitted.
    std::string line() const { return text_ + "}"; }

  private:
    void key(std::string_view k);
    Trace* trace_;
    std::string text_;
};

class Trace {
  public:
    using Sink = std::function<void(std::string_view line)>;

    // Frame counter and scaled time that stamp each event.
    void setClock(uint64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }

    TraceEvent event(std::string_view kind) { return TraceEvent(this, kind); }

    int addSink(Sink sink);
    void removeSink(int id);
    // Keep every line in memory (tests, scenario `expect`).
    void setKeepLines(bool keep) { keep_ = keep; }
    bool keepsLines() const { return keep_; }
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }

    void emitLine(std::string line);

  private:
    struct SinkEntry {
        int id;
        Sink sink;
    };
    uint64_t frame_ = 0;
    double time_ = 0;
    bool keep_ = false;
    int nextSink_ = 1;
    std::vector<SinkEntry> sinks_;
    std::vector<std::string> lines_;
};

// JSON helpers shared by trace and dumps: quoted/escaped string, shortest round-trip numbers.
// Strings always come out as valid UTF-8: valid text byte for byte, each byte that starts no
// well-formed sequence as U+FFFD.
void AppendJsonString(std::string& out, std::string_view s);
void AppendJsonNumber(std::string& out, double v);
void AppendJsonNumber(std::string& out, float v);

}  // namespace ph
