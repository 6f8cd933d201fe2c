#pragma once

namespace host {

// The platform's own log: one line on standard error.
void platformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The platform's assertion failure: logs the message and ends the program.
[[noreturn]] void platformAssertionFailure(const char* message);

}  // namespace host
