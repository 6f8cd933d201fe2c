/*
 * Formats printf-style messages and passes them to write. The file log puts the service clock's
 * seconds in front of each line and appends it, falling back to the platform log with the reason.
 */
#include "host/services/ServiceLog.h"

#include <cstdarg>
#include <cstdio>

#include "host/log/JsonLine.h"
#include "host/log/PlatformLog.h"
#include "host/services/ServiceTime.h"

namespace host {

void ServiceLog::print(const char* format, ...) {
    char message[4096];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 4095 bytes plus the terminator.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    write(message);
}

void FileServiceLog::write(const std::string& message) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", serviceTime());
    std::string error;
    if (!appendLine(_path, std::string(time) + " " + message, &error)) {
        platformLog("%s (%s)", message.c_str(), error.c_str());
    }
}

}  // namespace host
