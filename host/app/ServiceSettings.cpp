/*
 * Builds ServiceSettings from a parsed configuration file and the environment, checking each value
 * before it replaces a default. A table of Setting rows ties each file key to its environment
 * variable, to the member it fills and to a validator, and gives the expected form that the log
 * names. from() first logs the file's own problems and any unknown keys. Then, row by row, it
 * applies the file's value and afterwards the environment's. A rejected value is logged and the
 * value held so far is kept.
 */
#include "host/app/ServiceSettings.h"

#include <algorithm>
#include <cstdlib>

#include "host/log/PlatformLog.h"
#include "host/storage/ConfigurationFile.h"
#include "host/storage/Folders.h"
#include "host/ui/UrlText.h"

namespace host {

namespace {

constexpr const char* kSharePagePath = "share?tag=vorpin";

// One row per setting: `value` is a pointer to member, so that a single apply() can fill any
// field; a null `variable` means the environment cannot set this one, as for the server.
struct Setting {
    const char* key;
    const char* variable;
    std::string ServiceSettings::*value;
    bool (*isValid)(const std::string& value);
    const char* form;
};

// Only the presence of a scheme, as urlScheme reports it, is checked here.
bool isAbsoluteAddress(const std::string& value) {
    return !urlScheme(value).empty();
}

// Besides being absolute, the address must hold the "%@" marker somewhere.
bool isTweetAddress(const std::string& value) {
    return isAbsoluteAddress(value) && value.find("%@") != std::string::npos;
}

bool isIdentifier(const std::string& value) {
    return !value.empty();
}

// from() walks this table in order, and isKnown() checks file keys against it; each key appears
// once.
constexpr Setting kSettings[] = {
    {"server", nullptr, &ServiceSettings::serverAddress, isServerAddress,
     "an http:// or https:// address ending with '/', without spaces or control characters"},
    {"share_page", "TESSERA_SHARE_PAGE", &ServiceSettings::sharePage, isAbsoluteAddress,
     "an absolute address"},
    {"review_page", "TESSERA_REVIEW_PAGE", &ServiceSettings::reviewPage, isAbsoluteAddress,
     "an absolute address"},
    {"cross_promotion_page", "TESSERA_CROSS_PROMOTION_PAGE", &ServiceSettings::crossPromotionPage,
     isAbsoluteAddress, "an absolute address"},
    {"tweet_address", "TESSERA_TWEET_ADDRESS", &ServiceSettings::tweetAddress, isTweetAddress,
     "an absolute address holding %@ for the text"},
    {"crash_reporter_key", "TESSERA_CRASH_REPORTER_KEY", &ServiceSettings::crashReporterKey, isIdentifier,
     "a text that is not empty"},
    {"analytics_tracking_id", "TESSERA_ANALYTICS_TRACKING_ID", &ServiceSettings::analyticsTrackingId,
     isIdentifier, "a text that is not empty"},
    {"ad_wall_site_id", "TESSERA_AD_WALL_SITE_ID", &ServiceSettings::adWallSiteId, isIdentifier,
     "a text that is not empty"},
};

// `source` is the file name or the variable's name, so a log line reads like "tessera.conf:
// share_page 'x' must be an absolute address; keeping '...'", and the member is left untouched.
void apply(const Setting& setting, const std::string& value, const std::string& source,
           ServiceSettings* settings) {
    if (!setting.isValid(value)) {
        platformLog("%s: %s '%s' must be %s; keeping '%s'", source.c_str(), setting.key, value.c_str(),
                    setting.form, (settings->*setting.value).c_str());
        return;
    }
    settings->*setting.value = value;
}

bool isKnown(const std::string& key) {
    for (const Setting& setting : kSettings) {
        if (key == setting.key) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool isServerAddress(const std::string& value) {
    // Spaces and control characters belong in no address, and a line break
    // would go raw into the log.
    const bool printable = std::all_of(value.begin(), value.end(),
                                       [](char character) { return character > ' ' && character < 0x7F; });
    const std::string scheme = urlScheme(value);
    return printable && (scheme == "http" || scheme == "https") && value.find("://") == scheme.size() &&
           value.size() > scheme.size() + 3 && value.back() == '/';
}

// An explicit share page wins. Otherwise the server address, which ends with '/', takes the path
// appended as is.
std::string ServiceSettings::sharePageAddress() const {
    if (!sharePage.empty()) {
        return sharePage;
    }
    return serverAddress.empty() ? "" : serverAddress + kSharePagePath;
}

ServiceSettings ServiceSettings::load() {
    return from(ConfigurationFile::load(settingsFolder() + "/" + kFileName));
}

ServiceSettings ServiceSettings::from(const ConfigurationFile& file) {
    for (const std::string& problem : file.problems) {
        platformLog("%s", problem.c_str());
    }
    ServiceSettings settings;
    // Unknown keys are only reported; they change nothing.
    for (const auto& [key, value] : file.values) {
        if (!isKnown(key)) {
            platformLog("%s: unknown setting '%s'", kFileName, key.c_str());
        }
    }
    for (const Setting& setting : kSettings) {
        const auto found = file.values.find(setting.key);
        if (found != file.values.end()) {
            apply(setting, found->second, kFileName, &settings);
        }
        // An environment variable that is set but empty counts as unset, so it can never blank a
        // setting.
        const char* variable = setting.variable != nullptr ? std::getenv(setting.variable) : nullptr;
        if (variable != nullptr && variable[0] != '\0') {
            // This is applied after the file, so a valid environment value overrides the file's
            // value, while an invalid one leaves the file's value in place.
            apply(setting, variable, setting.variable, &settings);
        }
    }
    return settings;
}

}  // namespace host
