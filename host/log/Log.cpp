#include "host/log/Log.h"

#include <cstdio>
#include <cstring>

namespace host {

namespace {
constexpr size_t kLogBufferSize = 16 * 1024;
// Room is kept for the newline and the terminating zero: 16380 characters at most.
constexpr size_t kMaxMessageBytes = kLogBufferSize - 3;
}  // namespace

void logv(const char* format, va_list args) {
    char buffer[kLogBufferSize];
    // An encoding error leaves the buffer's contents undefined.
    if (vsnprintf(buffer, kMaxMessageBytes, format, args) < 0) {
        buffer[0] = '\0';
    }

    size_t length = std::strlen(buffer);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    std::printf("tessera: %s", buffer);
    std::fflush(stdout);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace host
