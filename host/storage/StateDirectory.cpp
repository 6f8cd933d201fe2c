/*
 * Builds the state folder path from environment variables; nothing is created here.
 */
#include "host/storage/StateDirectory.h"

#include <cstdlib>

namespace host {

namespace {
constexpr const char* kApplicationFolder = "tessera";
}  // namespace

std::string stateDirectory() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, and with HOME also unset the result is relative to the
    // working directory.
    if (stateHome != nullptr && stateHome[0] == '/') {
        return std::string(stateHome) + "/" + kApplicationFolder;
    }
    const char* home = std::getenv("HOME");
    const std::string base = home != nullptr ? home : ".";
    return base + "/.local/state/" + kApplicationFolder;
}

}  // namespace host
