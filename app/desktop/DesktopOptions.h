// Command-line options of the desktop game.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/common/StartOptions.h"

namespace phdesk {

// Empty dataDir: the XDG data folder (~/.local/share/prankhouse).
struct DesktopOptions : phapp::StartOptions {
    std::string screenshotPath;  // save a PNG of the window...
    double screenshotAfter = 0;  // ...after this many s of game time, then exit
    long frames = 0;             // run this many displayed frames, then exit (0: no limit)
    bool report = false;         // print the average frame time at the end
    double drawFrom = 0;         // s of game time simulated before the first frame is drawn
    double drawEvery = 0;        // s of game time between bursts of drawn frames (0: all drawn)
    std::string frameLogPath;    // each drawn frame's game time and wall time, a line each
    int width = 1280;            // px, window size
    int height = 720;            // px
    bool fullscreen = false;
    int frameCap = -1;        // displayed frames per s (0: uncapped; -1: the settings file's)
    std::string inputConfig;  // the settings file (empty: the XDG config one, if present)
    bool mute = false;        // the null audio back end
    std::string tracePath;    // write the trace (JSON lines) here; "-" for stdout
    std::vector<std::string> clicks;  // "X,Y,AFTER": a left click at px X,Y after AFTER s
    std::vector<std::string> keys;    // "KEY,AFTER,HOLD": a key held HOLD s from AFTER s
    std::vector<std::string> ads;     // the ad network's script: "KEY=VALUE" or a JSON file
    std::vector<std::string> shots;   // "AFTER,FILE": a PNG of the window after AFTER s
    bool noOverlay = false;           // draw the world's views alone, without the UI
    std::vector<float> safeArea;      // px kept clear at the left, top, right, bottom edges
    // The 3D views' resolution as a share of the window's (0.25..1); 0: the default, which is
    // DefaultRenderScale of the OpenGL renderer.
    float renderScale = 0;
};

// One "AFTER,FILE" of --shot: seconds of game time and the PNG to write then.
struct TimedShot {
    double after = 0;
    std::string path;
};
bool ParseShot(const std::string& text, TimedShot& shot, std::string& error);

// The render scale a run without --render-scale draws its views at: a software rasteriser (Mesa's
// llvmpipe or softpipe) pays for every pixel on the CPU, so it draws them at half the window's
// width and height; a GPU draws them at the full size.
float DefaultRenderScale(const std::string& glRenderer);

enum ExitCode { kOk = 0, kFailed = 1, kBadInput = 2 };

// Parses the command line; returns an exit code when the run should stop now (help, bad input).
int ParseDesktopCommandLine(int argc, char** argv, DesktopOptions& options, std::ostream& out,
                            std::ostream& err, bool& stop);

}  // namespace phdesk
