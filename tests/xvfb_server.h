// A private Xvfb server for the real-window tests. Xvfb picks a free display itself and reports
// it through a pipe once it accepts connections, so tests running side by side (or another
// X server on the machine) never race for the same display number, and nothing depends on
// the DISPLAY of the session that runs the tests.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct XvfbServer {
    pid_t Pid = -1;
    std::string Display; // ":N" once started

    static bool Installed() {
        struct stat st;
        return stat(kPath, &st) == 0;
    }

    // Starts the server with a screen of the given geometry ("WxHxD"). With a folder, the
    // server keeps its screen there as the file Xvfb_screen0 (an XWD picture it updates as it
    // draws), so a test can read what the screen shows. False (with *why) when it does not come
    // up within ten seconds.
    bool Start(const char* geometry, std::string* why, const char* screenDir = nullptr) {
        int fds[2];
        if (pipe(fds) != 0) return Fail(why, "pipe failed");
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {kPath,       "-displayfd", fd.c_str(),
                              "-screen",   "0",          geometry,
                              "-nolisten", "tcp",        screenDir ? "-fbdir" : nullptr,
                              screenDir,   nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&Pid, kPath, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            Pid = -1;
            close(fds[0]);
            return Fail(why, "could not run Xvfb");
        }
        // The server writes the display number and a newline when it is ready.
        std::string number;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            Stop();
            return Fail(why, "Xvfb did not start");
        }
        Display = ":" + number;
        return true;
    }

    void Stop() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        Pid = -1;
    }

  private:
    static constexpr const char* kPath = "/usr/bin/Xvfb";
    static bool Fail(std::string* why, const char* text) {
        if (why) *why = text;
        return false;
    }
};
