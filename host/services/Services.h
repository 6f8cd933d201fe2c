#pragma once

#include <memory>
#include <string>

#include "host/services/AdNetworkClient.h"
#include "host/services/AdWallClient.h"
#include "host/services/AnalyticsClient.h"
#include "host/services/CrashReporter.h"
#include "host/services/ServiceLog.h"
#include "host/ui/LocalNotifications.h"
#include "host/ui/ShareSheet.h"
#include "host/ui/UrlOpener.h"

namespace host {

// The outside services and desktop facilities the program talks to, one
// interface each.
struct Services {
    // Declared first: the others may write to it until they are gone.
    std::unique_ptr<ServiceLog> log;
    std::unique_ptr<AdNetworkClient> adNetwork;
    std::unique_ptr<AdWallClient> adWall;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<CrashReporter> crashReporter;
    std::unique_ptr<UrlOpener> urlOpener;
    // Declared after the opener it opens its pages with.
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<LocalNotifications> notifications;

    // The local stand-ins, recording under the given folder ("services.log",
    // "ad-network.jsonl", "ad-wall.jsonl", "analytics.jsonl",
    // "crash-report.txt", "reminders.plist"), and the desktop's opener and
    // notifier; `applicationName` heads the desktop notifications.
    static Services local(const std::string& folder, const std::string& applicationName);
};

}  // namespace host
