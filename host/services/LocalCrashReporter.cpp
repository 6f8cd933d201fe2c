#include "host/services/LocalCrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/log/PlatformLog.h"

namespace host {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Room for the handler, the unwinder behind backtrace and the earlier handler.
constexpr size_t kSignalStackSize = 256 * 1024;

// The handler may use only what is ready before a crash: a fixed path buffer
// and the earlier handlers.
char reportPath[4096];
bool started = false;
struct sigaction earlierActions[sizeof kCrashSignals / sizeof kCrashSignals[0]];
alignas(16) char signalStack[kSignalStackSize];

void writeText(int descriptor, const char* text) {
    ssize_t written = write(descriptor, text, std::strlen(text));
    (void)written;
}

// Signal numbers have at most two digits.
void writeSignalNumber(int descriptor, int signalNumber) {
    const char text[] = {static_cast<char>('0' + signalNumber / 10 % 10),
                         static_cast<char>('0' + signalNumber % 10), '\0'};
    writeText(descriptor, signalNumber < 10 ? text + 1 : text);
}

void onCrash(int signalNumber) {
    const int descriptor = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor >= 0) {
        writeText(descriptor, "crash: signal ");
        writeSignalNumber(descriptor, signalNumber);
        writeText(descriptor, "\nbacktrace:\n");
        void* frames[kMaxFrames];
        backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), descriptor);
        close(descriptor);
    }
    for (size_t index = 0; index < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++index) {
        if (kCrashSignals[index] == signalNumber) {
            sigaction(signalNumber, &earlierActions[index], nullptr);
        }
    }
    // A fault repeats when the handler returns and then meets the earlier
    // handler; an abort has to be raised again.
    if (signalNumber == SIGABRT) {
        raise(signalNumber);
    }
}

// A stack overflow leaves the handler no stack of its own: it runs on this
// one. One the thread already has (a sanitizer's) is kept.
void provideSignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    if (sigaltstack(&stack, nullptr) != 0) {
        platformLog("crash reporter: no stack for the handler: %s", std::strerror(errno));
    }
}

}  // namespace

LocalCrashReporter::LocalCrashReporter(std::string reportPath) : _reportPath(std::move(reportPath)) {}

void LocalCrashReporter::start(const std::string& key) {
    // The key names the program to a remote service; a local report needs none.
    (void)key;
    // A second set of handlers would take the first for the earlier ones.
    if (started) {
        return;
    }
    if (_reportPath.size() >= sizeof reportPath) {
        platformLog("crash reporter: report path too long: %s", _reportPath.c_str());
        return;
    }
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(_reportPath).parent_path(), made);
    if (made) {
        platformLog("crash reporter: cannot make the folder of %s: %s", _reportPath.c_str(),
                    made.message().c_str());
        return;
    }
    std::strcpy(reportPath, _reportPath.c_str());
    // Warm backtrace up now: its first call loads libgcc, which a handler must not do.
    void* frame[1];
    backtrace(frame, 1);
    provideSignalStack();
    for (size_t index = 0; index < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++index) {
        struct sigaction action {};
        action.sa_handler = onCrash;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kCrashSignals[index], &action, &earlierActions[index]);
    }
    started = true;
}

}  // namespace host
