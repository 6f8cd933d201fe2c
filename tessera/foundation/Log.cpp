#include "tessera/foundation/Log.h"

#include <cstdarg>

#include "host/log/Log.h"

namespace tessera {

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    host::logv(format, args);
    va_end(args);
}

}  // namespace tessera
