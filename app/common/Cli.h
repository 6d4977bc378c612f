// Command-line parsing shared by the front ends: help to stdout, errors named on stderr.
#pragma once

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/common/StartOptions.h"

namespace phapp {

// Parses argv into `app`. Returns true when the program should go on; otherwise `exitCode` is
// 0 after printing the help or 2 after reporting a bad argument, prefixed with `program`.
inline bool ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program,
                             std::ostream& out, std::ostream& err, int& exitCode) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            out << app.help();
            exitCode = 0;
        } else {
            err << program << ": " << e.what() << "\n";
            exitCode = 2;
        }
        return false;
    }
    exitCode = 0;
    return true;
}

// The shortest text that reads back as `v` ("0.0001", "3600").
inline std::string Shortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(v);
}

// A number of seconds from `min` to `max`. CLI::Range alone lets "nan" through (it compares false
// with both ends), and a NaN frame time never advances the clock.
inline CLI::Validator FiniteSeconds(double min, double max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            double v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
                !std::isfinite(v) || v < min || v > max)
                return "expected seconds from " + Shortest(min) + " to " + Shortest(max) +
                       ", got '" + text + "'";
            return {};
        },
        "SECONDS");
}

// A whole number that fits 64 bits unsigned, digits only: CLI11 alone reads "-1" as 2^64 - 1.
inline CLI::Validator UnsignedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
                return "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
            return {};
        },
        "UINT");
}

// Declares the start-up options; `dataDirDefault` says where the store goes without --data-dir.
inline void AddStartOptions(CLI::App& app, StartOptions& o, const std::string& dataDirDefault) {
    app.add_option("--content", o.contentDir, "content folder (default: the source content/)");
    app.add_option("--data-dir", o.dataDir,
                   "folder of the settings store (default: " + dataDirDefault + ")");
    app.add_option("--seed", o.seed, "random seed")->capture_default_str()->check(UnsignedNumber());
    app.add_option("--frame-time", o.frameTime, "simulation frame time in seconds")
        ->capture_default_str()
        ->check(FiniteSeconds(1e-4, 1.0));
    app.add_option("--scene", o.scene, "scene to start in (default: the first of the build list)");
    app.add_option("--level", o.level,
                   "start the gameplay scene on episode EP, level N (EP:N), as the menu would");
    app.add_option("--pref", o.prefs,
                   "settings-store value written before start: KEY=int:V, KEY=float:V, KEY=str:V");
    app.add_option("--scenario", o.scenarioPath,
                   "a scenario file: timed steps and expectations on the trace (see README)");
}

// After parsing: which of the start-up options the command line gave.
inline void NoteGivenStartOptions(const CLI::App& app, StartOptions& o) {
    o.seedGiven = app.count("--seed") > 0;
    o.sceneGiven = app.count("--scene") > 0;
}

}  // namespace phapp
