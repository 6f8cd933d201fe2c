/*
 * Builds the local set of services, each recording into its own file under one folder.
 */
#include "host/services/Services.h"

#include "host/services/LocalAdNetworkClient.h"
#include "host/services/LocalAdWallClient.h"
#include "host/services/LocalAnalyticsClient.h"
#include "host/services/LocalCrashReporter.h"
#include "host/ui/DesktopNotifications.h"
#include "host/ui/DesktopUrlOpener.h"
#include "host/ui/WebShareSheet.h"

namespace host {

Services Services::local(const std::string& folder, const std::string& applicationName) {
    Services services;
    // The log is made first because the ad wall and analytics clients are given a reference to it;
    // the struct's member order keeps it alive until they are destroyed.
    services.log = std::make_unique<FileServiceLog>(folder + "/services.log");
    services.adNetwork = std::make_unique<LocalAdNetworkClient>(folder + "/ad-network.jsonl");
    services.adWall = std::make_unique<LocalAdWallClient>(folder + "/ad-wall.jsonl", *services.log);
    services.analytics = std::make_unique<LocalAnalyticsClient>(folder + "/analytics.jsonl", *services.log);
    services.crashReporter = std::make_unique<LocalCrashReporter>(folder + "/crash-report.txt");
    services.urlOpener = std::make_unique<DesktopUrlOpener>();
    // The share sheet holds a reference to the opener, so the opener must already exist.
    services.shareSheet = std::make_unique<WebShareSheet>(*services.urlOpener);
    services.notifications =
        std::make_unique<DesktopNotifications>(folder + "/reminders.plist", applicationName);
    return services;
}

}  // namespace host
