/*
 * Formats printf-style messages into a fixed buffer with a trailing newline and writes them,
 * prefixed, to the stream the current routing picks for their level. log and logv always write at
 * the warning level.
 */
#include "host/log/Log.h"

#include <atomic>
#include <cstring>

namespace host {

namespace {
// Room is kept for the newline and the terminating zero: 16380 characters at most.
constexpr size_t kMaxMessageBytes = kLogLineSize - 3;

// Read for every line; being atomic lets logging threads read it without a lock.
std::atomic<LogRouting> routing{LogRouting::StandardOutput};
}  // namespace

void setLogRouting(LogRouting newRouting) {
    routing.store(newRouting);
}

std::FILE* logStream(LogLevel level) {
    switch (routing.load()) {
        case LogRouting::StandardOutput:
            return stdout;
        case LogRouting::Quiet:
            return level == LogLevel::Warning ? stderr : nullptr;
        case LogRouting::Verbose:
            return level == LogLevel::Warning ? stderr : stdout;
    }
    // Reached only for a value outside the enumeration.
    return stdout;
}

void formatLogLine(char* line, const char* format, va_list args) {
    // An encoding error leaves the buffer's contents undefined.
    if (vsnprintf(line, kMaxMessageBytes, format, args) < 0) {
        line[0] = '\0';
    }
    // vsnprintf writes at most 16380 characters and a zero, so the newline lands at index 16380 at
    // most and the zero at 16381, inside the 16384-byte buffer.
    size_t length = std::strlen(line);
    line[length] = '\n';
    line[length + 1] = '\0';
}

void writeLogLine(LogLevel level, const char* line) {
    std::FILE* stream = logStream(level);
    if (stream == nullptr) {
        return;
    }
    std::fprintf(stream, "tessera: %s", line);
    std::fflush(stream);
}

void logv(const char* format, va_list args) {
    char line[kLogLineSize];
    formatLogLine(line, format, args);
    writeLogLine(LogLevel::Warning, line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace host
