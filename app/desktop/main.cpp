// Entry point of prankhouse, the desktop game.
#include <iostream>

#include "app/desktop/DesktopGame.h"

int main(int argc, char** argv) {
    phdesk::DesktopOptions options;
    bool stop = false;
    int code = phdesk::ParseDesktopCommandLine(argc, argv, options, std::cout, std::cerr, stop);
    if (stop) return code;
    return phdesk::RunDesktop(options, std::cout, std::cerr);
}
