#include "tessera/foundation/Log.h"

#include <cstdarg>

#include "host/log/Log.h"
#include "tessera/foundation/Console.h"

namespace tessera {

void log(const char* format, ...) {
    char line[host::kLogLineSize];
    va_list args;
    va_start(args, format);
    host::formatLogLine(line, format, args);
    va_end(args);
    host::writeLogLine(line);
    Console::offerLogLine(line);
}

}  // namespace tessera
