#pragma once

#include <cstdarg>

namespace host {

// Writes "tessera: <message>\n" to standard output and flushes it, so that
// the platform layer's messages and the engine's share one stream. Messages
// longer than 16380 characters are cut. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace host
