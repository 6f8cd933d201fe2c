#include "host/window/DialogProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/ui/ChildProcess.h"

extern char** environ;

namespace host {

namespace {

std::vector<std::string> programArguments(const std::string& program, const DialogProcess::Content& content) {
    std::vector<std::string> arguments{program, std::to_string(content.parentWindow), content.title,
                                       content.message, content.firstIsCancel ? "1" : "0"};
    arguments.insert(arguments.end(), content.buttons.begin(), content.buttons.end());
    return arguments;
}

// Standard input from `inputFd`, output to `outputFd`, error shared with
// this process (the program's complaints are warnings of the game's), in a
// process group of its own from the start, so that it can be ended whole.
bool spawn(const std::vector<std::string>& arguments, int inputFd, int outputFd, pid_t* pid,
           std::string* error) {
    const std::vector<char*> argv = argumentVector(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    // Whatever this process does with SIGTERM, the program must end on it.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &terminate);
    const int failure = posix_spawn(pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        *error = "cannot start " + arguments[0] + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

// What is waiting in the pipe; the writer has ended.
std::string readAvailable(int fd) {
    std::string text;
    char buffer[64];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
        if (count > 0) {
            text.append(buffer, static_cast<size_t>(count));
        }
    }
    return text;
}

// A button's number from 0, or -1 for none, on a line of its own.
bool parseAnswer(const std::string& text, size_t buttonCount, int* button) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || std::string(end) != "\n") {
        return false;
    }
    if (value < -1 || value >= static_cast<long>(buttonCount)) {
        return false;
    }
    *button = static_cast<int>(value);
    return true;
}

}  // namespace

std::unique_ptr<DialogProcess> DialogProcess::start(const std::string& program, const Content& content,
                                                    std::string* error) {
    int answer[2];
    int lifeline[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        close(answer[0]);
        close(answer[1]);
        return nullptr;
    }
    // The answer is read once the program has ended, and must not hold the
    // caller up should something of it linger.
    fcntl(answer[0], F_SETFL, O_NONBLOCK);
    pid_t pid = -1;
    const bool started = spawn(programArguments(program, content), lifeline[0], answer[1], &pid, error);
    close(answer[1]);
    close(lifeline[0]);
    if (!started) {
        close(answer[0]);
        close(lifeline[1]);
        return nullptr;
    }
    return std::unique_ptr<DialogProcess>(
        new DialogProcess(pid, answer[0], lifeline[1], content.buttons.size()));
}

DialogProcess::~DialogProcess() {
    close(_lifelineFd);
    if (_pid > 0) {
        kill(-_pid, SIGTERM);
        while (waitpid(_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(_answerFd);
}

DialogProcess::State DialogProcess::poll(int* button, std::string* error) {
    if (_pid <= 0) {
        *error = "the dialog has already ended";
        return State::Failed;
    }
    int status = 0;
    const pid_t ended = waitpid(_pid, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
        return State::Open;
    }
    _pid = -1;
    if (ended < 0) {
        *error = std::string("the dialog program is lost: ") + std::strerror(errno);
        return State::Failed;
    }
    // The answer counts even when the program ended badly afterwards (a
    // sanitizer's report at exit, say).
    if (parseAnswer(readAvailable(_answerFd), _buttonCount, button)) {
        return State::Answered;
    }
    *error = "the dialog program " + describeStatus(status) + " without an answer";
    return State::Failed;
}

}  // namespace host
