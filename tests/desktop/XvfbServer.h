// An Xvfb server for a desktop test suite, on a display number it picks itself (-displayfd), so
// suites running side by side never race for one.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace test {

inline bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class XvfbServer {
  public:
    // Starts a server with one screen of `geometry` ("WIDTHxHEIGHTxDEPTH"); false when Xvfb is
    // missing or did not come up.
    bool start(const std::string& geometry) {
        if (!OnPath("Xvfb")) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string args[] = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                              "-screen",   "0",          geometry,
                              "-nolisten", "tcp"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                        args[3].data(), args[4].data(), args[5].data(),
                        args[6].data(), args[7].data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string digits;
        char c = 0;
        // Xvfb writes the display number once it accepts connections.
        while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') digits += c;
        close(fds[0]);
        if (spawned != 0) return false;
        if (digits.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return false;
        }
        pid_ = pid;
        display_ = ":" + digits;
        // The games a suite starts draw with Mesa's software rasteriser, which by default runs
        // a thread per core: with suites side by side that oversubscribes the machine many times
        // over. Two threads each, as on a two-core machine, unless the caller chose.
        setenv("LP_NUM_THREADS", "2", 0);
        return true;
    }
    void stop() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    bool running() const { return pid_ != 0; }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace test
