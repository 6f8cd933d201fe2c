/*
 * Decides whether an address can be opened from its scheme and whether the opener is present, and
 * starts the opener without waiting for it. Any scheme other than http and https needs a registry
 * query that blocks for up to kRegistrySeconds.
 */
#include "host/ui/DesktopUrlOpener.h"

#include <vector>

#include "host/log/PlatformLog.h"
#include "host/ui/ChildProcess.h"
#include "host/ui/UrlText.h"

namespace host {

namespace {

// The registry is a small script; this is ample even on a busy machine.
constexpr double kRegistrySeconds = 10.0;

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

bool hasNonBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(std::string opener, std::string handlerRegistry)
    : _opener(std::move(opener)), _handlerRegistry(std::move(handlerRegistry)) {}

bool DesktopUrlOpener::canOpenURL(const std::string& url) {
    const std::string scheme = urlScheme(url);
    // canStartProgram only checks that the opener is executable; if it is missing, every scheme is
    // ruled out.
    if (scheme.empty() || !canStartProgram(_opener)) {
        return false;
    }
    return isWebScheme(scheme) || hasSchemeHandler(scheme);
}

bool DesktopUrlOpener::openURL(const std::string& url) {
    if (urlScheme(url).empty()) {
        platformLog("not opening '%s': not an absolute address", url.c_str());
        return false;
    }
    std::string error;
    // Success means only that the opener started; its own failure status is logged later by the
    // waiting thread.
    if (!startProgram({_opener, url}, &error)) {
        platformLog("not opening %s: %s", url.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool DesktopUrlOpener::hasSchemeHandler(const std::string& scheme) {
    std::string handler;
    std::string error;
    if (!runProgram({_handlerRegistry, "query", "default", "x-scheme-handler/" + scheme}, kRegistrySeconds,
                    &handler, &error)) {
        return false;
    }
    // Output of only whitespace counts as no handler, and so does a query that failed or timed
    // out.
    return hasNonBlank(handler);
}

}  // namespace host
