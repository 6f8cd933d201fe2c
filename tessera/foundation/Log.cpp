/*
 * Both entry points collect their variadic arguments and pass them to one formatter, differing
 * only in the host log level. Each formatted line goes to the host log, then to the console.
 */
#include "tessera/foundation/Log.h"

#include <cstdarg>

#include "host/log/Log.h"
#include "tessera/foundation/Console.h"

namespace tessera {

namespace {

// The attribute has the compiler check the format string; the 0 marks the arguments as a va_list.
void logAt(host::LogLevel level, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

void logAt(host::LogLevel level, const char* format, va_list args) {
    // A fixed buffer of host::kLogLineSize bytes; formatLogLine is what shortens overlong messages
    // to fit.
    char line[host::kLogLineSize];
    host::formatLogLine(line, format, args);
    host::writeLogLine(level, line);
    Console::offerLogLine(line);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logAt(host::LogLevel::Warning, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logAt(host::LogLevel::Debug, format, args);
    va_end(args);
}

}  // namespace tessera
