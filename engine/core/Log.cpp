// Log facade: one sink plus a stderr echo above a threshold.
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

#include "engine/core/MainThread.h"

namespace ph {
namespace {
// Built on first use, so a log call made during another file's static initialisation still finds a
// constructed sink.
Log::Sink& SinkSlot() {
    static Log::Sink sink;
    return sink;
}
LogLevel& ConsoleSlot() {
    static LogLevel level = LogLevel::Warning;
    return level;
}
bool& EchoSlot() {
    static bool on = true;
    return on;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an int.
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    PH_ASSERT_MAIN_THREAD("the log");
    // The sink gets the line whatever its level; the echo switch and console level below filter
    // stderr alone. The test matters because calling an empty std::function throws.
    if (SinkSlot()) SinkSlot()(level, text);
    if (EchoSlot() && level >= ConsoleSlot()) {
        // A string_view need not end in a null byte, so the length goes in as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

void Log::SetSink(Sink sink) {
    PH_ASSERT_MAIN_THREAD("the log");
    SinkSlot() = std::move(sink);
}
void Log::SetConsoleLevel(LogLevel level) {
    PH_ASSERT_MAIN_THREAD("the log");
    ConsoleSlot() = level;
}
LogLevel Log::ConsoleLevel() {
    PH_ASSERT_MAIN_THREAD("the log");
    return ConsoleSlot();
}
void Log::SetConsoleEcho(bool on) {
    PH_ASSERT_MAIN_THREAD("the log");
    EchoSlot() = on;
}

}  // namespace ph
