#include "host/log/Log.h"

#include <cstdio>
#include <cstring>

namespace host {

namespace {
// Room is kept for the newline and the terminating zero: 16380 characters at most.
constexpr size_t kMaxMessageBytes = kLogLineSize - 3;
}  // namespace

void formatLogLine(char* line, const char* format, va_list args) {
    // An encoding error leaves the buffer's contents undefined.
    if (vsnprintf(line, kMaxMessageBytes, format, args) < 0) {
        line[0] = '\0';
    }
    size_t length = std::strlen(line);
    line[length] = '\n';
    line[length + 1] = '\0';
}

void writeLogLine(const char* line) {
    std::printf("tessera: %s", line);
    std::fflush(stdout);
}

void logv(const char* format, va_list args) {
    char line[kLogLineSize];
    formatLogLine(line, format, args);
    writeLogLine(line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace host
