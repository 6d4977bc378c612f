// The engine's log: levelled lines that go to the trace (as "log" events) and to stderr.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ph {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

// Static facade used by engine and game code alike, on the main thread only (debug builds check).
// Every line reaches the installed sink (the world's trace) and, at or above the console level,
// stderr.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Installs the sink that receives every line (replaces the previous one; empty to remove).
    static void SetSink(Sink sink);
    // Lines below this level are not echoed to stderr (default: Warning).
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();
    // Stops (false) or resumes the stderr echo whatever the console level: for tools that run
    // the game and report what it logged in their own words.
    static void SetConsoleEcho(bool on);
};

}  // namespace ph
