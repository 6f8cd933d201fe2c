#pragma once

#include <cstdarg>
#include <cstddef>

namespace host {

// Room for one formatted line: at most 16380 characters of message, the
// newline and the terminating zero.
constexpr size_t kLogLineSize = 16 * 1024;

// Writes "tessera: <message>\n" to standard output and flushes it, so that
// the platform layer's messages and the engine's share one stream. Messages
// longer than 16380 characters are cut. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The two halves of logv, for a caller that hands the line on as well:
// formats the message, cut as above, followed by a newline into `line`
// (kLogLineSize bytes), then writes a formatted line out.
void formatLogLine(char* line, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
void writeLogLine(const char* line);

}  // namespace host
