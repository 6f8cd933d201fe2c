#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace host {

// Room for one formatted line: at most 16380 characters of message, the
// newline and the terminating zero.
constexpr size_t kLogLineSize = 16 * 1024;

// A warning is a failure the player may need to hear of (a file that cannot
// be read, a refused value); a debug line only traces the run.
enum class LogLevel { Warning, Debug };

// Where the lines go. Headless runs keep every line on standard output, where
// the tests read them beside the event log; a window keeps the terminal
// quiet: warnings on standard error, debug lines nowhere unless asked for,
// then on standard output.
enum class LogRouting { StandardOutput, Quiet, Verbose };

// Set at start-up, before other threads log; StandardOutput until then.
void setLogRouting(LogRouting routing);
// Where a line of the level goes now; null for nowhere.
std::FILE* logStream(LogLevel level);

// Writes a warning, "tessera: <message>\n", and flushes it, so that the
// platform layer's messages and the engine's share one stream. Messages
// longer than 16380 characters are cut. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The two halves of logv, for a caller that hands the line on as well:
// formats the message, cut as above, followed by a newline into `line`
// (kLogLineSize bytes), then writes a formatted line out at its level.
void formatLogLine(char* line, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
void writeLogLine(LogLevel level, const char* line);

}  // namespace host
