/*
 * Writes formatted messages to standard error, cut to 4095 characters, one per line and flushed at
 * once; the assertion failure logs through it, then exits with failure status.
 */
#include "host/log/PlatformLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace host {

void platformLog(const char* format, ...) {
    char message[4096];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

void platformAssertionFailure(const char* message) {
    platformLog("Assertion failure: %s", message);
    std::exit(EXIT_FAILURE);
}

}  // namespace host
