/*
 * Starts a private Xvfb and points $DISPLAY at it for the object's lifetime. The constructor saves
 * any earlier $DISPLAY. start spawns Xvfb with -displayfd set to the write end of a pipe, reads
 * the display number Xvfb writes there, and sets $DISPLAY to it. The destructor sends SIGTERM to a
 * spawned Xvfb, waits for it, and puts $DISPLAY back as it was, or unsets it.
 */
#include "support/window/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// Xvfb names its display within this long, or is taken as not starting;
// generous, for a machine whose every core is busy.
constexpr int kStartTimeoutMilliseconds = 60000;

// Reads the display number Xvfb writes once it accepts connections.
bool readDisplayNumber(int fd, std::string* number) {
    // Collects characters until a newline, so "99\n" gives "99". Each poll waits up to
    // kStartTimeoutMilliseconds; a timeout or a poll error fails. End of file or a newline
    // succeeds only if something was collected.
    char buffer[32];
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, kStartTimeoutMilliseconds) <= 0) {
            return false;
        }
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return !number->empty();
        }
        for (ssize_t index = 0; index < count; ++index) {
            if (buffer[index] == '\n') {
                return !number->empty();
            }
            number->push_back(buffer[index]);
        }
    }
}

}  // namespace

XvfbServer::XvfbServer() {
    if (const char* display = std::getenv("DISPLAY")) {
        _hadDisplay = true;
        _previousDisplay = display;
    }
}

XvfbServer::~XvfbServer() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    if (_hadDisplay) {
        setenv("DISPLAY", _previousDisplay.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

bool XvfbServer::start(std::string* error) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *error = "no pipe for Xvfb";
        return false;
    }
    // Xvfb gets the write end's descriptor number as text; pipe() sets no close-on-exec flag, so
    // the child inherits that descriptor.
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> arguments = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                          "1280x800x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end, so only this process reads the pipe.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this process's write end closed, Xvfb exiting without writing gives end of file instead
    // of a wait until the timeout.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // Reset so the destructor does not signal a process that was never started.
        _pid = -1;
        *error = "Xvfb cannot be run (is the xvfb package installed?)";
        return false;
    }
    std::string number;
    const bool named = readDisplayNumber(pipeFds[0], &number);
    close(pipeFds[0]);
    // Xvfb may still be running here; _pid stays set, so the destructor still stops it and reaps
    // it.
    if (!named) {
        *error = "Xvfb did not start";
        return false;
    }
    // A number "99" gives the display ":99".
    _display = ":" + number;
    setenv("DISPLAY", _display.c_str(), 1);
    return true;
}

}  // namespace testing_support
