// Command-line options of the desktop game.
#include "app/desktop/DesktopOptions.h"

#include "app/common/Cli.h"
#include "app/desktop/ScriptedInput.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <stdexcept>

namespace phdesk {

// Declares the desktop game's command line, parses it into a DesktopOptions, and picks the default
// scale of the 3D views from the renderer's name. CLI11 writes each value into the field bound to
// it, so a field's initial value stands when its option is not given. --click, --key and --shot
// are kept as text: their checks run the parsers on throwaway objects, which refuses malformed
// text at once, and the text has to be parsed again to be used.
float DefaultRenderScale(const std::string& glRenderer) {
    // A substring match, so version text round the name does no harm. At 0.5 a 1280x720 window has
    // its views drawn at 640x360, a quarter of the pixels.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (glRenderer.find(software) != std::string::npos) return 0.5f;
    return 1;
}

int ParseDesktopCommandLine(int argc, char** argv, DesktopOptions& o, std::ostream& out,
                            std::ostream& err, bool& stop) {
    CLI::App app{"prankhouse: plays Prank House in a window (keys and settings: docs/desktop.md)."};
    phapp::AddStartOptions(app, o, "$XDG_DATA_HOME/prankhouse");
    auto* shot = app.add_option("--screenshot", o.screenshotPath,
                                "save a PNG of the window to FILE (see --after), then exit");
    // needs(shot) makes --after without --screenshot an error, which is why the option's pointer
    // is kept above.
    app.add_option("--after", o.screenshotAfter, "seconds of game time before --screenshot")
        ->check(CLI::Range(0.0, 1e6))
        ->needs(shot);
    // The range starts at 1, so the field's 0 (no limit) comes only from leaving the option out.
    app.add_option("--frames", o.frames, "run this many displayed frames, then exit")
        ->check(CLI::Range(1L, 100000000L));
    app.add_flag("--report", o.report, "print the average frame time at the end");
    app.add_option("--draw-from", o.drawFrom,
                   "simulate this many seconds of game time undrawn before the first drawn frame")
        ->check(CLI::Range(0.0, 1e6));
    app.add_option("--draw-every", o.drawEvery,
                   "draw only a burst of 3 frames every this many seconds of game time, the "
                   "frames between run undrawn (a coarse scan of a run's frame costs)")
        ->check(CLI::Range(0.05, 1e6));
    app.add_option(
        "--frame-log", o.frameLogPath,
        "write each drawn frame's game time (s), wall time and CPU time (ms) to FILE, a line each");
    // capture_default_str puts the value the field has at this moment into the help text, so a
    // default has to be set before this call.
    app.add_option("--width", o.width, "window width in pixels")
        ->capture_default_str()
        ->check(CLI::Range(64, 16384));
    app.add_option("--height", o.height, "window height in pixels")
        ->capture_default_str()
        ->check(CLI::Range(64, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
    // -1 lies outside the range, so it still tells "not given" apart from 0, which asks for no
    // cap.
    app.add_option("--fps", o.frameCap, "frame cap in frames per second, 0 for none (default 60)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--input-config", o.inputConfig,
                   "settings file (JSON; default: $XDG_CONFIG_HOME/prankhouse/settings.json)");
    app.add_flag("--mute", o.mute, "no sound (the null audio back end)");
    app.add_option("--trace", o.tracePath, "write the trace (JSON lines) to FILE, or - for stdout");
    app.add_option("--ads", o.ads,
                   "the simulated ad network's behaviour, KEY=VALUE or a JSON file of them, as the "
                   "simulator takes them (README); here the viewer closes an advertisement with "
                   "the card's close button (close_frames=never unless given)");
    // CLI11 takes an empty string from a check as a pass and other text as the error to show.
    app.add_option("--click", o.clicks,
                   "X,Y,AFTER: a left click at window pixel X,Y after AFTER s of game time")
        ->check([](const std::string& v) {
            ScriptedClick c;
            std::string error;
            return ParseClick(v, c, error) ? std::string() : error;
        });
    app.add_option("--key", o.keys,
                   "KEY,AFTER,HOLD: the key (SDL's name: E, Left Shift) pressed after AFTER s of "
                   "game time and released HOLD s later")
        ->check([](const std::string& v) {
            ScriptedKey k;
            std::string error;
            return ParseKey(v, k, error) ? std::string() : error;
        });
    app.add_option("--shot", o.shots,
                   "AFTER,FILE: save a PNG of the window to FILE after AFTER s of game time "
                   "(repeatable; the run ends after the last, as with --screenshot)")
        ->check([](const std::string& v) {
            TimedShot timed;
            std::string error;
            return ParseShot(v, timed, error) ? std::string() : error;
        });
    // The range leaves out 0, which keeps 0 free to mean that DefaultRenderScale decides.
    app.add_option("--render-scale", o.renderScale,
                   "draw the 3D views at this share of the window's width and height, then "
                   "stretch them over it (0.25 to 1; default: 0.5 on a software renderer, else 1)")
        ->check(CLI::Range(0.25f, 1.0f));
    app.add_flag("--no-overlay", o.noOverlay,
                 "draw the world's views alone, without the UI (for checks of the picture)");
    // One argument such as 40,0,40,20 is split at the commas into four numbers; fewer than four is
    // an error. An empty vector means the option was not given.
    app.add_option("--safe-area", o.safeArea,
                   "L,T,R,B: pixels kept clear at the window's left, top, right and bottom edges, "
                   "as a phone's notch, rounded corners and system bars keep them; the HUD stays "
                   "inside the rest")
        ->expected(4)
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    app.footer(
        "Exit status: 0 on a clean exit, 1 when there is no display or a scenario "
        "expectation failed, 2 on bad input.\n");
    int code = kOk;
    // The caller has to test stop and not the returned number, since kOk is also what a run that
    // should go on gets.
    if (!phapp::ParseCommandLine(app, argc, argv, "prankhouse", out, err, code)) {
        stop = true;
        return code;
    }
    stop = false;
    phapp::NoteGivenStartOptions(app, o);
    return kOk;
}

// Splits at the first comma, so the file name may hold more of them: "2.5,a,b.png" gives 2.5 and
// "a,b.png". On failure shot.after may already be overwritten, so use shot only when this returns
// true.
bool ParseShot(const std::string& text, TimedShot& shot, std::string& error) {
    const size_t comma = text.find(',');
    // The second test refuses an empty file name: in "3," the comma is at 1 and the size is 2.
    if (comma == std::string::npos || comma + 1 >= text.size()) {
        error = "--shot: '" + text + "' is not AFTER,FILE";
        return false;
    }
    try {
        size_t used = 0;
        // stod stops at the first character it can't use. For "3s,a.png" it uses 1 character while
        // the comma is at 2, so the text is refused. Its own exceptions, for no number or one out
        // of range, end in the same catch.
        shot.after = std::stod(text.substr(0, comma), &used);
        // Written as !(after >= 0) because stod accepts "nan", which after < 0 would let through.
        if (used != comma || !(shot.after >= 0) || shot.after > 1e6)
            throw std::invalid_argument("");
    } catch (const std::exception&) {
        error = "--shot: '" + text.substr(0, comma) + "' is not a number of seconds (0 to 1e6)";
        return false;
    }
    shot.path = text.substr(comma + 1);
    return true;
}

}  // namespace phdesk
