// The desktop game: a window with an OpenGL context, the world running on the simulator's fixed
// frame time, the scene and the UI model drawn, devices fed through the input mapping, sound.
#pragma once

#include <iosfwd>

#include "app/desktop/DesktopOptions.h"

namespace phdesk {

// Runs until the window closes (or --frames / --screenshot / a scenario ends it). Returns an
// ExitCode; with no display it prints one line and returns kFailed.
int RunDesktop(const DesktopOptions& options, std::ostream& out, std::ostream& err);

}  // namespace phdesk
