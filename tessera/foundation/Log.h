#pragma once

namespace tessera {

// Writes "tessera: <message>\n" to standard output and flushes it. Messages
// longer than 16380 characters are cut, then offers the line, with its
// newline, to the director's console. Safe from any thread, and before the
// director exists: it never creates the director.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessera
