/*
 * Starts child programs with posix_spawnp. Each child is then either reaped by a detached thread
 * or, in runProgram, has its output read through a pipe and is waited for. The helpers share one
 * deadline, so reading and then reaping together stay within the given seconds; after that the
 * child is killed.
 */
#include "host/ui/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "host/log/PlatformLog.h"

extern char** environ;

namespace host {

namespace {

// Spawns with standard input and error on /dev/null and standard output on
// `outputFd` (or /dev/null when it is negative).
bool spawn(const std::vector<std::string>& arguments, int outputFd, pid_t* pid, std::string* error) {
    if (arguments.empty() || arguments[0].empty()) {
        *error = "no program to start";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        // The duplicated standard output has no close-on-exec flag, and the original descriptor is
        // then closed in the child.
        posix_spawn_file_actions_addclose(&actions, outputFd);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::vector<char*> argv = argumentVector(arguments);
    const int failure = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        *error = "cannot start " + arguments[0] + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool succeeded(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Deadline = std::chrono::steady_clock::time_point;

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int millisecondsUntil(Deadline deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the pipe until it closes; false when the deadline comes first.
bool readUntilClosed(int fd, Deadline deadline, std::string* output) {
    char buffer[4096];
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        // Once the deadline has passed, the timeout is 0, so poll reports only data that is
        // already waiting.
        const int ready = poll(&wait, 1, millisecondsUntil(deadline));
        if (ready == 0) {
            return false;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A poll error other than EINTR ends reading as if the pipe had closed.
            return true;
        }
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes means every writer has closed the pipe; the parent closed its own write end
        // after spawning, so this means the child's.
        if (count <= 0) {
            return true;
        }
        output->append(buffer, static_cast<size_t>(count));
    }
}

// The child's status once it has ended, or nothing when the deadline comes first.
bool waitUntil(pid_t pid, Deadline deadline, int* status) {
    while (true) {
        const pid_t ended = waitpid(pid, status, WNOHANG);
        // ECHILD or any other error ends the wait as not ended; EINTR just tries again.
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            return ended == pid;
        }
        if (millisecondsUntil(deadline) == 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The const_cast is needed because posix_spawn takes char*; the vector points into the
        // strings, so they must outlive it.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) {
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended abnormally";
}

bool startProgram(const std::vector<std::string>& arguments, std::string* error) {
    pid_t pid = -1;
    if (!spawn(arguments, -1, &pid, error)) {
        return false;
    }
    std::string command;
    for (const std::string& argument : arguments) {
        command += (command.empty() ? "" : " ") + argument;
    }
    // The thread captures the pid and its own copy of the command, since it outlives this call.
    std::thread([pid, command] {
        const int status = waitForChild(pid);
        if (!succeeded(status)) {
            platformLog("%s: %s", command.c_str(), describeStatus(status).c_str());
        }
    }).detach();
    return true;
}

bool runProgram(const std::vector<std::string>& arguments, double seconds, std::string* output,
                std::string* error) {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of any child except through the dup2 in spawn.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = -1;
    const bool started = spawn(arguments, pipeFds[1], &pid, error);
    // The parent closes its write end at once; otherwise read would never see end of file.
    close(pipeFds[1]);
    if (!started) {
        close(pipeFds[0]);
        return false;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    int status = 0;
    // waitUntil runs only if the pipe closed in time, and it gets only what is left of the
    // deadline.
    const bool ended = readUntilClosed(pipeFds[0], deadline, output) && waitUntil(pid, deadline, &status);
    close(pipeFds[0]);
    if (!ended) {
        // The child is killed and then reaped; whatever output was read so far stays in *output.
        kill(pid, SIGKILL);
        waitForChild(pid);
        *error = arguments[0] + " did not end in time";
        return false;
    }
    if (!succeeded(status)) {
        *error = arguments[0] + " " + describeStatus(status);
        return false;
    }
    return true;
}

bool canStartProgram(const std::string& program) {
    if (program.empty()) {
        return false;
    }
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    // Without PATH, /usr/bin and then /bin are searched; an empty entry stands for the working
    // directory.
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace host
