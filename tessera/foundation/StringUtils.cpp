/*
 * Formats printf-style text into a std::string through one heap buffer of 100 KiB per call.
 */
#include "tessera/foundation/StringUtils.h"

#include <cstdio>
#include <cstdlib>

namespace tessera {
namespace StringUtils {

namespace {
constexpr size_t kFormatBufferSize = 100 * 1024;
}

bool formatWithValist(std::string* text, const char* format, va_list arguments) {
    // Taken from the heap because of its size; vsnprintf writes at most 102399 characters plus a
    // terminator and cuts longer output.
    auto* buffer = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (buffer == nullptr) {
        return false;
    }
    // An encoding error leaves the buffer's contents undefined.
    if (vsnprintf(buffer, kFormatBufferSize, format, arguments) < 0) {
        buffer[0] = '\0';
    }
    text->assign(buffer);
    std::free(buffer);
    return true;
}

std::string format(const char* format, ...) {
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    // The result is ignored, so on allocation failure the returned text stays empty.
    formatWithValist(&text, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace StringUtils
}  // namespace tessera
