// Reads arbitrary bytes as the game's command line, the arguments parted by
// zero bytes, with no setting in the environment. A refusal quotes nothing
// of the arguments raw; a server address taken holds no space or control
// character.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/app/LaunchOptions.h"

namespace {

constexpr const char* kVariables[] = {
    "TESSERA_BACKEND", "TESSERA_DEVICE", "TESSERA_FRAMES", "TESSERA_SCRIPT", "TESSERA_FRAMES_DIR",
    "TESSERA_LOG",     "TESSERA_COURSE", "TESSERA_SERVER", "TESSERA_STATS",  "TESSERA_VERBOSE"};

bool holdsControlCharacters(const std::string& text, bool spacesToo) {
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F || (spacesToo && byte == ' ')) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* variable : kVariables) {
        unsetenv(variable);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t index = 0; index < size; ++index) {
        if (data[index] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[index]);
        }
    }
    host::LaunchOptions options;
    std::string error;
    if (!host::LaunchOptions::parse(arguments, &options, &error)) {
        if (error.empty() || holdsControlCharacters(error, false)) {
            __builtin_trap();
        }
        return 0;
    }
    if (holdsControlCharacters(options.serverAddress, true) || options.frames < 0) {
        __builtin_trap();
    }
    return 0;
}
