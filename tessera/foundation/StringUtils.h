#pragma once

#include <cstdarg>
#include <sstream>
#include <string>

namespace tessera {
namespace StringUtils {

// printf-style formatting; the result is cut at 102399 bytes. Empty when the
// formatting buffer cannot be allocated.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatting behind `format` and `__String::initWithFormatAndValist`:
// false, with the text untouched, when the buffer cannot be allocated.
bool formatWithValist(std::string* text, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

template <typename T>
std::string toString(T value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

}  // namespace StringUtils
}  // namespace tessera
