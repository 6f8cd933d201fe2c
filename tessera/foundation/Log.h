#pragma once

namespace tessera {

// Writes "tessera: <message>\n" and flushes it. Messages longer than 16380
// characters are cut, then offers the line, with its newline, to the
// director's console. Safe from any thread, and before the director exists:
// it never creates the director.
//
// `log` is for failures; `logDebug` for lines that only trace the run, which
// a window keeps off the terminal unless asked for (host::LogRouting).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessera
