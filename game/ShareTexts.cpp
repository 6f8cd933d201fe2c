#include "game/ShareTexts.h"

#include "host/app/Platform.h"

namespace ShareTexts {

namespace {

constexpr const char* kSharePagePath = "share?tag=vorpin";

}  // namespace

// The page lives on the maker's server, the one the version check asks.
std::string sharePageAddress() {
    host::Platform* platform = host::Platform::current();
    const std::string server = platform == nullptr ? std::string() : platform->serverAddress();
    return server + kSharePagePath;
}

}  // namespace ShareTexts
