#include "host/audio/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/log/Log.h"

namespace host {

namespace {

// ALSA's error handler and its setter, as alsa/error.h declares them. The
// library is reached at run time, as OpenAL Soft reaches it, so the program
// needs no ALSA to build and runs where ALSA is missing.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

constexpr const char* kAlsaLibrary = "libasound.so.2";

void alsaMessageToDebugLog(const char* file, int line, const char* function, int error, const char* format,
                           ...) __attribute__((format(printf, 5, 6)));

// Worded as ALSA's own handler words it.
void alsaMessageToDebugLog(const char* file, int line, const char* function, int error, const char* format,
                           ...) {
    char message[kLogLineSize / 2];
    va_list arguments;
    va_start(arguments, format);
    if (std::vsnprintf(message, sizeof message, format, arguments) < 0) {
        message[0] = '\0';
    }
    va_end(arguments);
    char text[kLogLineSize];
    std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) %s%s%s\n", file, line, function, message,
                  error != 0 ? ": " : "", error != 0 ? std::strerror(std::abs(error)) : "");
    writeLogLine(LogLevel::Debug, text);
}

}  // namespace

void routeAlsaMessagesToDebugLog() {
    // Kept loaded: OpenAL Soft opens the same library, and ALSA calls the
    // handler for as long as the program runs.
    void* alsa = dlopen(kAlsaLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(alsaMessageToDebugLog);
    }
}

}  // namespace host
