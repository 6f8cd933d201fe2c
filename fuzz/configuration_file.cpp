// Reads arbitrary bytes as the program's settings file, then takes the
// service settings from it. Every value it keeps must have its form: pages
// absolute, the tweet address with its placeholder, identifiers not empty.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/app/ServiceSettings.h"
#include "host/storage/ConfigurationFile.h"
#include "host/ui/UrlText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The settings' problems are logged; the fuzzer needs none of them.
    std::freopen("/dev/null", "w", stderr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::ConfigurationFile file = host::ConfigurationFile::parse(text, "fuzz.conf");
    const host::ServiceSettings settings = host::ServiceSettings::from(file);
    const bool wellFormed =
        (settings.serverAddress.empty() || host::isServerAddress(settings.serverAddress)) &&
        (settings.sharePageAddress().empty() || !host::urlScheme(settings.sharePageAddress()).empty()) &&
        !host::urlScheme(settings.reviewPage).empty() &&
        !host::urlScheme(settings.crossPromotionPage).empty() &&
        settings.tweetAddress.find("%@") != std::string::npos && !settings.crashReporterKey.empty() &&
        !settings.analyticsTrackingId.empty() && !settings.adWallSiteId.empty();
    if (!wellFormed) {
        __builtin_trap();
    }
    return 0;
}
