// Command-line parsing shared by the front ends: help to stdout, errors named on stderr.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>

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

// Declares the start-up options; `dataDirDefault` says where the store goes without --data-dir.
inline void AddStartOptions(CLI::App& app, StartOptions& o, const std::string& dataDirDefault) {
    app.add_option("--content", o.contentDir, "content folder (default: the source content/)");
    app.add_option("--data-dir", o.dataDir,
                   "folder of the settings store (default: " + dataDirDefault + ")");
    app.add_option("--seed", o.seed, "random seed")->capture_default_str();
    app.add_option("--frame-time", o.frameTime, "simulation frame time in seconds")
        ->capture_default_str()
        ->check(CLI::Range(1e-4, 1.0));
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
