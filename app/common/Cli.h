// Command-line parsing shared by the front ends: help to stdout, errors named on stderr.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>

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

}  // namespace phapp
