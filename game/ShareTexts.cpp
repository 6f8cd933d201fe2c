#include "game/ShareTexts.h"

namespace ShareTexts {

namespace {

// The maker's server, ending with a slash.
constexpr const char* kServerAddress = "https://vorpin.example/";
constexpr const char* kSharePagePath = "share?tag=vorpin";

}  // namespace

std::string sharePageAddress() {
    return std::string(kServerAddress) + kSharePagePath;
}

}  // namespace ShareTexts
