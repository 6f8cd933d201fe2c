/*
 * Reads the share page address from the current platform's settings, or gives an empty string when
 * there is no platform.
 */
#include "game/ShareTexts.h"

#include "host/app/Platform.h"

namespace ShareTexts {

std::string sharePageAddress() {
    host::Platform* platform = host::Platform::current();
    return platform == nullptr ? std::string() : platform->settings().sharePageAddress();
}

}  // namespace ShareTexts
